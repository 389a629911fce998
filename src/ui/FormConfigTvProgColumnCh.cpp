/*
 * Lays out the station order dialog as a column frame above an OK/Cancel bar, giving the frame its
 * own configuration on each programmatic show; OK and Cancel map straight to accept and reject.
 */
#include "ui/FormConfigTvProgColumnCh.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/FrameConfigTvColumn.h"
#include "ui/UiKit.h"
#include "views/PanelTvProgramColumnConfig.h"

TFormConfigTvProgColumnCh::TFormConfigTvProgColumnCh(QWidget* parent)
    : QDialog(parent), Config(std::make_unique<TPanelTvProgramColumnConfig>())
{
    setWindowTitle(QStringLiteral("FormConfigTvProgColumnCh"));
    setFont(ui::DialogFont());
    resize(480, 360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Column = new TFrameConfigTvColumn(this);
    // Stretch factor 1 gives the frame all spare height; the button bar keeps its own size.
    layout->addWidget(Column, 1);

    PanelMenu = new QWidget(this);
    auto* menu = new QHBoxLayout(PanelMenu);
    menu->addStretch();
    BtnOk = new QPushButton(QStringLiteral("OK"), PanelMenu);
    BtnCancel = new QPushButton(QString::fromUtf16(u"キャンセル"), PanelMenu);
    BtnOk->setDefault(true);
    menu->addWidget(BtnOk);
    menu->addWidget(BtnCancel);
    layout->addWidget(PanelMenu);

    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormConfigTvProgColumnCh::~TFormConfigTvProgColumnCh()
{
    // The frame goes before the configuration it points into.
    delete Column;
    Column = nullptr;
    Config.reset();
}

void TFormConfigTvProgColumnCh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only programmatic shows refill the frame.
    if (!event->spontaneous()) platform::RunGuarded([this] { FormShow(); });
}

void TFormConfigTvProgColumnCh::FormShow()
{
    Column->Config = Config.get();
    Column->ShowConfig();
}
