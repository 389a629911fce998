// The banner strip (default.htm rewritten with fresh link digits, shown
// without network or scripts) and the about box, with the check that only
// http, https and mailto addresses ever reach the desktop.
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "helpers/ChildProcess.h"
#include "platform/Cp932.h"
#include "tv/FetchTestKit.h"
#include "ui/ExternalLink.h"
#include "ui/FormVersion.h"
#include "ui/FrameWebCM.h"

namespace {

std::string Link() { return std::string("href=\"") + kBannerLinkPrefix; }
std::string Image() { return std::string("src=\"") + kBannerLinkPrefix; }

// Records the addresses handed to the desktop while it lives.
struct TLinkLog {
    // Every address in the order it was handed over; the tests check both the count and the
    // positions.
    std::vector<QString> urls;
    TLinkLog()
    {
        // The hook is set in the constructor and cleared in the destructor, so only calls made
        // while a log exists are recorded; returning true reports the address as opened.
        SetExternalLinkFunc([this](const QUrl& u) {
            urls.push_back(u.toString());
            return true;
        });
    }
    ~TLinkLog() { SetExternalLinkFunc(nullptr); }
};

void Click(QWidget* w)
{
    // Pressing at (2, 2), near the top-left corner, lands the click on the widget whatever its
    // size.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
}

}  // namespace

class TestBannerAbout : public QObject {
    Q_OBJECT

private slots:
    void randomizeLinks_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray link = QByteArray::fromStdString(Link());
        const QByteArray image = QByteArray::fromStdString(Image());
        // Each marker's digit becomes the digit passed in, here '7'.
        QTest::newRow("both markers") << "<a " + link + "5\"><img " + image + "5\"></a>"
                                      << "<a " + link + "7\"><img " + image + "7\"></a>";
        // Only the first of each marker changes: link 1 becomes 7 and link 2 stays, image 3
        // becomes 7 and image 4 stays.
        QTest::newRow("only the first of each") << link + "1 " + link + "2 " + image + "3 " + image + "4"
                                                << link + "7 " + link + "2 " + image + "7 " + image + "4";
        QTest::newRow("no markers") << QByteArray("<p>href=\"http://other/adclick/acc_random=5</p>")
                                    << QByteArray("<p>href=\"http://other/adclick/acc_random=5</p>");
        // A link marker with nothing after it is left alone, while the earlier image marker still
        // gets its digit.
        QTest::newRow("marker at the very end") << "x " + image + "2 " + link << "x " + image + "7 " + link;
    }
    void randomizeLinks()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, expected);
        std::string html = page.toStdString();
        // Passing the digit makes the rewrite exact; the random source is checked on its own
        // below, 200 draws all within '1'..'8'.
        RandomizeBannerLinks(html, '7');
        QCOMPARE(QByteArray::fromStdString(html), expected);
        for (int i = 0; i < 200; ++i) {
            const char d = RandomBannerDigit();
            QVERIFY(d >= '1' && d <= '8');
        }
    }

    // The file read as lines, each followed by CR LF, whatever ended it.
    void fileTextIsLinesEndedByCrLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("last line open") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("last line closed") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF lines") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR lines") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n");
        // Traced: "a\n" ends a, a lone "\r" ends an empty line, "\r\n" ends another, "b\n" ends b,
        // "\n" ends an empty line, and the open "c" gets CR LF, giving a, "", "", b, "", c.
        QTest::newRow("mixed, empty lines kept") << QByteArray("a\n\r\r\nb\n\nc")
                                                 << QByteArray("a\r\n\r\n\r\nb\r\n\r\nc\r\n");
        // "a\r" ends a, and the following "\r\n" counts as one more, empty, line rather than
        // joining the CR before it.
        QTest::newRow("CR then LF apart") << QByteArray("a\r\r\n") << QByteArray("a\r\n\r\n");
        // Multibyte characters pass through as bytes; only the line ends change.
        QTest::newRow("Shift_JIS kept") << QByteArray("表\nソ") << QByteArray("表\r\nソ\r\n");
        QTest::newRow("line break only") << QByteArray("\n") << QByteArray("\r\n");
        // Empty input stays empty, while a lone "\n" above still yields one CR LF.
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void fileTextIsLinesEndedByCrLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(BannerTextFromFile(bytes.toStdString())), text);
    }

    // Each showing writes the page back with one fresh digit after both
    // markers and shows it; the rest of the file stays byte for byte.
    void showRewritesAndShowsThePage()
    {
        fetchtest::TProgramFolder folder;
        const std::string page = "<html><body>" + std::string("バナー") + "<a " + Link() + "5\"><img " + Image() +
                                 "5\" alt=\"ad\"></a>\r\n</body></html>";
        apptest::WriteBytes(TFrameWebCM::FileName(), page);
        TFrameWebCM frame;
        frame.ShowBanner();
        const std::string written = apptest::ReadBytes(TFrameWebCM::FileName());
        // Exactly two bytes longer: the page's last line has no line end and gets CR LF, and the
        // digits are replaced one for one.
        QCOMPARE(written.size(), page.size() + 2);
        // a and b are the positions of the digit just after each marker.
        const std::size_t a = written.find(Link()) + Link().size();
        const std::size_t b = written.find(Image()) + Image().size();
        QVERIFY(written[a] >= '1' && written[a] <= '8');
        // Both markers get the same digit, so one draw serves the whole page.
        QCOMPARE(written[b], written[a]);
        std::string back = written;
        // Putting '5' back in both places must give the original page plus CR LF, which proves no
        // other byte moved.
        back[a] = back[b] = '5';
        QCOMPARE(back, page + "\r\n");
        // The rendered text keeps the non-ASCII banner text.
        QVERIFY(frame.WebBrowserCM->toPlainText().contains(QString::fromUtf16(u"バナー")));
    }

    void missingPageShowsNothingAndWritesNothing()
    {
        fetchtest::TProgramFolder folder;
        TFrameWebCM frame;
        frame.ShowBanner();
        // A missing page is not created by showing it.
        QVERIFY(!platform::FileExists(TFrameWebCM::FileName()));
        QVERIFY(frame.WebBrowserCM->toPlainText().isEmpty());
    }

    // The page is shown when it cannot be written back.
    void failedWriteStillShowsThePage()
    {
        fetchtest::TProgramFolder folder;
        // 4000 characters make the page larger than the 1000-byte limit below, so writing it back
        // must fail.
        std::string page = "<p>" + std::string(4000, 'x') + "</p><a " + Link() + "5\">ad</a>\r\n";
        apptest::WriteBytes(TFrameWebCM::FileName(), page);
        // The lambda's bool comes back as the result: 1 means SaveBanner reported failure and the
        // page was still shown.
        const int result = helpers::RunWithFileSizeLimit(1000, [] {
            TFrameWebCM frame;
            frame.ShowBanner();
            return !frame.SaveBanner() && frame.WebBrowserCM->toPlainText().contains("xxxx");
        });
        QCOMPARE(result, 1);
        // The failed write left the original bytes, the digit '5' included.
        QCOMPARE(apptest::ReadBytes(TFrameWebCM::FileName()), page);
    }

    // No picture from the network or from outside the program folder.
    void browserLoadsOnlyLocalFiles()
    {
        fetchtest::TProgramFolder folder;
        apptest::WriteBytes(folder.Path() + "pic.gif", "GIF89a");
        TBannerBrowser browser;
        browser.Folder = QString::fromStdString(folder.Path());
        // A plain relative name is read from Folder and returns the file's bytes.
        QCOMPARE(browser.loadResource(QTextDocument::ImageResource, QUrl("pic.gif")).toByteArray(),
                 QByteArray("GIF89a"));
        // Network schemes, file URLs, other schemes and a relative path climbing out of the folder
        // all give a null result.
        for (const char* url : {"http://127.0.0.1/pic.gif", "https://ad.example/x.gif", "../pic.gif",
                                "file:///etc/passwd", "ftp://host/pic.gif"})
            QVERIFY2(browser.loadResource(QTextDocument::ImageResource, QUrl(url)).isNull(), url);
    }

    void onlyWebAndMailAddressesReachTheDesktop_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http") << "http://example.org/a?b=1" << true;
        QTest::newRow("https upper case") << "HTTPS://example.org/" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        // A scheme alone is not enough: http needs a host and mailto needs an address, while the
        // scheme check ignores case.
        QTest::newRow("http without host") << "http:/path" << false;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "other.htm" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        QTest::newRow("smb") << "smb://host/share" << false;
    }
    void onlyWebAndMailAddressesReachTheDesktop()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // The log is set up before both routes, so it counts the direct call and the banner's
        // click together.
        TLinkLog log;
        QCOMPARE(OpenExternalLink(address), allowed);
        QCOMPARE(log.urls.size(), size_t(allowed ? 1 : 0));

        // The same from a link clicked in the banner.
        fetchtest::TProgramFolder folder;
        TFrameWebCM frame;
        // Emitting anchorClicked drives the frame's link handler without a rendered page; an
        // allowed address adds a second entry and a refused one adds none.
        emit frame.WebBrowserCM->anchorClicked(QUrl(address));
        QCOMPARE(log.urls.size(), size_t(allowed ? 2 : 0));
    }

    void aboutBoxShowsTheVersionAndOpensItsLinks()
    {
        TLinkLog log;
        TFormVersion box;
        box.show();
        QVERIFY(!box.LabelFileVersion->text().isEmpty());
        // The label holds exactly the string that GetVersionString returns.
        QCOMPARE(box.LabelFileVersion->text(), QString::fromStdString(GetVersionString()));
        QCOMPARE(box.windowTitle(), QString::fromUtf16(u"バージョン情報"));
        // Mail first, then the web address, so urls[0] and urls[1] line up with the two labels'
        // texts.
        Click(box.LabelMail);
        Click(box.LabelUrl);
        QCOMPARE(log.urls.size(), size_t(2));
        QVERIFY(box.LabelMail->text().startsWith("mailto:"));
        QCOMPARE(log.urls[0], box.LabelMail->text());
        QCOMPARE(log.urls[1], box.LabelUrl->text());
        // A screenshot is saved only when the variable names a folder.
        if (!qEnvironmentVariableIsEmpty("TIVALO_PNG_DIR"))
            box.grab().save(qEnvironmentVariable("TIVALO_PNG_DIR") + "/about.png");
        box.BtnClose->click();
        // The close button ends the dialog as accepted.
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestBannerAbout)
#include "test_banner_about.moc"
