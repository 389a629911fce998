#pragma once
// The banner strip along the bottom of the main window: the page
// default.htm of the program folder (Shift_JIS), shown in a text browser
// that runs no scripts and loads nothing from the network (pictures only
// from the program folder); a clicked link goes to the desktop only when it
// is an http, https or mailto address. Each showing first gives the page's
// advertisement link and picture one fresh random digit and writes the page
// back (replacing the file); without the file nothing is shown or written.
#include <QTextBrowser>
#include <QWidget>

#include <string>

// The advertisement link's prefix inside the page's two markers
// (href=" and src=" followed by it).
extern const char kBannerLinkPrefix[];

// The page text of the file's bytes: the file's lines (ended by CR LF, LF
// or CR), each followed by CR LF.
std::string BannerTextFromFile(const std::string& bytes);
// The character after the first link marker and the one after the first
// image marker become digit; a marker missing or at the very end leaves
// its place as it was. Everything else stays byte for byte.
void RandomizeBannerLinks(std::string& html, char digit);
// One of "1".."8", from a generator seeded with the clock.
char RandomBannerDigit();

// The browser: pictures and style sheets only from files inside the folder
// it is given, nothing else.
class TBannerBrowser : public QTextBrowser {
public:
    explicit TBannerBrowser(QWidget* parent = nullptr);
    QString Folder;   // the folder local resources may come from (with "/")
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFrameWebCM : public QWidget {
public:
    // Reads the page (LoadBanner).
    explicit TFrameWebCM(QWidget* parent = nullptr);

    TBannerBrowser* WebBrowserCM;
    // The page's text as read at creation; empty without the file.
    std::string Html;

    // Reads program folder + "default.htm" into Html; false when the file
    // does not exist (or cannot be read: Html stays empty then).
    bool LoadBanner();
    // New random digits, the page written back, the page shown. Without a
    // page nothing happens. A page that cannot be written is still shown.
    void ShowBanner();
    void RandomizeLinks();
    // Writes Html to the file; false when it could not be written.
    bool SaveBanner() const;
    static std::string FileName();

private:
    bool loaded_ = false;
};
