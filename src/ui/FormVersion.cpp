/*
 * Builds the about dialog in its constructor: an icon, the name, the version, and two link labels.
 * A click on a link label reaches TLinkLabel::OnClick, which calls LabelUrlClick, and that passes
 * the label's text to OpenExternalLink. The version label is filled from the build macro each time
 * the program shows the dialog.
 */
#include "ui/FormVersion.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/ExternalLink.h"
#include "ui/UiKit.h"

namespace {

// These strings become the link labels' text, and LabelUrlClick opens exactly that text, so each
// must be a complete link with its scheme.
const char kHomePage[] = "https://tivalo.example.org/";
const char kMailAddress[] = "mailto:tivalo@example.org";

// Only styles the label as a link; the caller still has to set OnClick.
TLinkLabel* LinkLabel(const char* text, QWidget* parent)
{
    auto* label = new TLinkLabel(QString::fromLatin1(text), parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

std::string GetVersionString()
{
#ifdef TIVALO_VERSION
    // The macro must expand to something a std::string can be built from, such as a string
    // literal.
    return TIVALO_VERSION;
#else
    return std::string();
#endif
}

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release inside the label counts, so pressing and then dragging off the
    // label cancels the click; an empty OnClick does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        platform::RunGuarded(OnClick);
}

TFormVersion::TFormVersion(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf16(u"バージョン情報"));
    // CustomizeWindowHint with WindowTitleHint alone asks for a title bar without the default
    // title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ui::DialogFont());

    ImageIcon = new QLabel(this);
    QIcon icon = QApplication::windowIcon();
    // Falls back to a standard style icon when the application has no window icon.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ImageIcon->setPixmap(icon.pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("Tivalo"), this);
    QFont nameFont = Label1->font();
    nameFont.setBold(true);
    Label1->setFont(nameFont);
    Label2 = new QLabel(QString::fromUtf16(u"バージョン"), this);
    LabelFileVersion = new QLabel(this);
    Label3 = new QLabel(QStringLiteral("HP:"), this);
    LabelUrl = LinkLabel(kHomePage, this);
    Label4 = new QLabel(QStringLiteral("Mail:"), this);
    LabelMail = LinkLabel(kMailAddress, this);
    BtnClose = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK closes the dialog on Enter.
    BtnClose->setDefault(true);

    auto* grid = new QGridLayout();
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(LabelFileVersion, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(LabelUrl, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(LabelMail, 2, 1);
    auto* head = new QHBoxLayout();
    head->addWidget(ImageIcon);
    head->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Capturing this is fine, because both labels are children of the dialog and are destroyed
    // with it.
    LabelUrl->OnClick = [this] { LabelUrlClick(LabelUrl); };
    LabelMail->OnClick = [this] { LabelUrlClick(LabelMail); };
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore; only a show the
    // program asks for refreshes the version.
    if (!event->spontaneous()) platform::RunGuarded([this] { ShowVersion(); });
}

void TFormVersion::ShowVersion()
{
    LabelFileVersion->setText(ui::Q(GetVersionString()));
}

void TFormVersion::LabelUrlClick(const QLabel* label)
{
    // The whole label text is the link.
    OpenExternalLink(label->text());
}
