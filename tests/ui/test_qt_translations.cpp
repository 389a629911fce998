// Qt's own texts in the program's windows: with Qt's Japanese translations
// loaded as the program loads them, the colour dialog, a text field's menu,
// a scroll bar's menu and the banner's menu are Japanese; without the file
// nothing is installed, they stay English and the main window starts as
// usual. The program's own texts are the same either way.
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "MainTestKit.h"
#include "ui/ColorDialog.h"
#include "ui/FrameTvPaper.h"
#include "ui/FrameWebCM.h"
#include "ui/MessageDialog.h"
#include "ui/QtTranslations.h"
#include "ui/UiKit.h"
#include "views/PanelTvProgramColumn.h"

using namespace maintest;

namespace {

// A menu's entries, without their shortcuts.
QStringList Captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text().section(QLatin1Char('\t'), 0, 0);
    return out;
}

// A dialog's labels and buttons.
QStringList Texts(const QWidget& dialog)
{
    QStringList out;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) out << l->text();
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) out << b->text();
    return out;
}

// The entries of the menu that a right click at `at` on widget opens (Qt's
// own handler makes it: a scroll bar runs it modally, a text field pops it
// up); the menu is grabbed as png, then closed.
QStringList ContextMenu(QWidget* widget, QPoint at, const QString& png)
{
    QStringList captions;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        seen = true;
        captions = Captions(*menu);
        uitest::SavePng(menu, png);
        menu->close();
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    uitest::WaitFor([&] { return seen; }, 5000);
    return captions;
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program sets it.
        QApplication::setFont(ui::DialogFont());
        // The file is chosen by its name, not by the locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { DM = nullptr; }

    void qtTextsFollowTheFile_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("basicColors");   // the colour dialog's label
        QTest::addColumn<QString>("paste");         // a text field's menu
        QTest::addColumn<QString>("scrollHere");    // a scroll bar's menu
        QTest::addColumn<QString>("copyLink");      // the banner's menu on a link
        QTest::newRow("qtbase_ja") << true << QString::fromUtf16(u"基本カラー(&B)")
                                   << QString::fromUtf16(u"貼り付け(&P)") << QString::fromUtf16(u"ここにスクロール")
                                   << QString::fromUtf16(u"リンクの場所をコピー(&L)");
        QTest::newRow("no translation file") << false << QStringLiteral("&Basic colors") << QStringLiteral("&Paste")
                                             << QStringLiteral("Scroll here") << QStringLiteral("Copy &Link Location");
    }
    void qtTextsFollowTheFile()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, basicColors);
        QFETCH(QString, paste);
        QFETCH(QString, scrollHere);
        QFETCH(QString, copyLink);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));

        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QString folder = withFile ? ui::QtTranslationsFolder() : empty.path();
        if (withFile)
            QVERIFY2(QFileInfo(folder + "/qtbase_ja.qm").isFile(),
                     "Qt's Japanese translations are missing: install qt6-translations-l10n (scripts/setup)");
        const std::unique_ptr<QTranslator> translator = ui::InstallQtTranslations(folder);
        QCOMPARE(translator != nullptr, withFile);

        TMainWorld w;
        w.WriteConfig(1);
        auto form = std::make_unique<TFormMain>();
        form->show();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        QCOMPARE(form->Main->PCtrl->tabText(0), QString::fromUtf16(u"ＴＶ番組表"));

        // The colour dialog the settings pages open.
        {
            QStringList texts;
            QString title;
            TModalScript<QColorDialog> script([&](QColorDialog* dialog) {
                title = dialog->windowTitle();
                texts = Texts(*dialog);
                uitest::SavePng(dialog, "qt_texts_color_dialog_" + tag);
                dialog->reject();
            });
            TColor chosen = 0;
            QVERIFY(!ui::PickColor(form.get(), 0x00336699, chosen));
            QCOMPARE(script.count, 1);
            QVERIFY2(texts.contains(basicColors), qPrintable(texts.join(" | ")));
            QCOMPARE(title == QStringLiteral("Select Color"), !withFile);
        }

        // A text field's menu.
        {
            QLineEdit edit(form.get());
            edit.setText(QStringLiteral("abc"));
            edit.show();
            const QStringList captions = ContextMenu(&edit, QPoint(4, 4), "qt_texts_edit_menu_" + tag);
            QVERIFY2(captions.contains(paste), qPrintable(captions.join(" | ")));
        }

        // The grid's vertical scroll bar.
        {
            QScrollBar* bar = form->Main->TvPaper->Column->VertBar;
            QVERIFY(bar->isVisible());
            const QStringList captions = ContextMenu(bar, bar->rect().center(), "qt_texts_scroll_menu_" + tag);
            QVERIFY2(captions.contains(scrollHere), qPrintable(captions.join(" | ")));
        }

        // The banner's menu on a link.
        {
            TBannerBrowser* browser = form->WebCM->WebBrowserCM;
            browser->setHtml(QStringLiteral("<a href=\"http://127.0.0.1/\">link link link</a>"));
            QTextCursor cursor(browser->document());
            cursor.setPosition(2);
            const QPoint at = browser->cursorRect(cursor).center();
            const QStringList captions = ContextMenu(browser->viewport(), at, "qt_texts_banner_menu_" + tag);
            QVERIFY2(captions.contains(copyLink), qPrintable(captions.join(" | ")));
        }

        // The program's own message box keeps its caption; its OK button
        // reads the same in both.
        {
            QString caption, ok;
            TModalScript<QMessageBox> script([&](QMessageBox* box) {
                caption = box->windowTitle();
                ok = box->button(QMessageBox::Ok)->text();
                uitest::SavePng(box, "qt_texts_message_" + tag);
                box->button(QMessageBox::Ok)->click();
            });
            QCOMPARE(ShowMessageDialog(form.get(), TMsgDlgType::Warning, "確かめ"), QMessageBox::Ok);
            QCOMPARE(script.count, 1);
            QCOMPARE(caption, QString::fromUtf16(u"警告"));
            QCOMPARE(ok, QStringLiteral("OK"));
        }
        form.reset();
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
