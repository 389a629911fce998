/*
 * Loads the banner page from the program folder with its line ends made CR LF, overwrites one
 * character after each of two link markers with a random digit, writes the page back and shows it.
 * The constructor builds the browser and reads the file once into Html, and loaded_ records
 * whether that read worked so ShowBanner can check it. ShowBanner randomizes, saves and displays
 * in that order, so the file holds the same digits as the page on screen. TBannerBrowser gives
 * pictures and style sheets only from Folder, which ShowBanner sets before setHtml.
 */
#include "ui/FrameWebCM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include <chrono>
#include <random>

#include "platform/Files.h"
#include "support/FileLocations.h"
#include "ui/ExternalLink.h"
#include "ui/UiKit.h"

// Part of both markers RandomizeBannerLinks searches for; the byte right after it in the page is
// the one replaced.
const char kBannerLinkPrefix[] = "http://ad.tivalo.example/adclick/acc_random=";

namespace {

const char kBannerFile[] = "default.htm";

// Only the first occurrence counts; for a 10-byte marker found at 5, byte 15 is overwritten if the
// text is longer than 15 bytes.
void ReplaceAfter(std::string& html, const std::string& marker, char digit)
{
    const std::size_t at = html.find(marker);
    if (at == std::string::npos) return;
    const std::size_t next = at + marker.size();
    if (next < html.size()) html[next] = digit;
}

}  // namespace

std::string BannerTextFromFile(const std::string& bytes)
{
    // Lines end at CR LF, at a lone LF or at a lone CR (Shift_JIS never
    // has these bytes inside a character); a last line without an end
    // still counts.
    std::string text;
    // Only a capacity hint: room for some LF or CR endings growing to CR LF, plus the final CR LF.
    text.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::size_t at = 0;
    // Empty input skips the loop and gives empty text; input ending in a line end gets no extra
    // empty line.
    while (at < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            text.append(bytes, at, std::string::npos);
            text += "\r\n";
            break;
        }
        text.append(bytes, at, end - at);
        text += "\r\n";
        // For "a\r\nb" the end is 1 and both bytes are skipped (at 3); for "a\rb" or a CR as the
        // last byte only one is skipped.
        at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return text;
}

void RandomizeBannerLinks(std::string& html, char digit)
{
    ReplaceAfter(html, std::string("href=\"") + kBannerLinkPrefix, digit);
    ReplaceAfter(html, std::string("src=\"") + kBannerLinkPrefix, digit);
}

char RandomBannerDigit()
{
    std::mt19937 generator(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> pick(0, 7);
    // pick gives 0..7, so the digit is '1'..'8'.
    return static_cast<char>('1' + pick(generator));
}

TBannerBrowser::TBannerBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Clicks neither navigate inside the browser nor open anything by themselves; they only emit
    // anchorClicked, which the frame handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

QVariant TBannerBrowser::loadResource(int type, const QUrl& name)
{
    // Any other resource type, or no Folder yet, yields an empty variant, so nothing is loaded for
    // it.
    if (Folder.isEmpty() || (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource))
        return QVariant();
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty() && !name.path().isEmpty())
        path = QDir(Folder).filePath(name.path());
    else
        return QVariant();
    // Only files inside the folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    // canonicalFilePath is empty for a missing file and resolves links; the added "/" keeps a
    // sibling such as /app2/x.png out when the folder is /app.
    if (canonical.isEmpty() || folder.isEmpty() || !canonical.startsWith(folder + "/")) return QVariant();
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly)) return QVariant();
    return file.readAll();
}

TFrameWebCM::TFrameWebCM(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebBrowserCM = new TBannerBrowser(this);
    layout->addWidget(WebBrowserCM);
    connect(WebBrowserCM, &QTextBrowser::anchorClicked, this,
            ui::Guarded([](const QUrl& url) { OpenExternalLink(url.toString()); }));
    // Read only here, so every later ShowBanner saves the text read at creation with new digits,
    // not a fresh copy of the file.
    loaded_ = LoadBanner();
}

std::string TFrameWebCM::FileName()
{
    return GetExePath() + kBannerFile;
}

bool TFrameWebCM::LoadBanner()
{
    // Cleared first so a failed read leaves Html empty.
    Html.clear();
    const std::string path = FileName();
    if (!platform::FileExists(path)) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return false;
    Html = BannerTextFromFile(bytes);
    return true;
}

void TFrameWebCM::RandomizeLinks()
{
    RandomizeBannerLinks(Html, RandomBannerDigit());
}

bool TFrameWebCM::SaveBanner() const
{
    // Html is already CR LF throughout, so the file is written back with CR LF lines.
    return platform::ReplaceFileAtomic(FileName(), Html);
}

void TFrameWebCM::ShowBanner()
{
    if (!loaded_) return;
    RandomizeLinks();
    SaveBanner();
    // Set before setHtml so the pictures the page asks for resolve against the program folder.
    WebBrowserCM->Folder = QString::fromStdString(GetExePath());
    WebBrowserCM->setHtml(ui::Q(Html));
}
