// The main window around its dialogs: the file menu opens with a visible
// separator line, the window comes back from the settings dialog's OK in
// the state it had, and the settings dialog and the definition editor open
// in the middle of the screen, wherever the main window is.
#include <QScreen>
#include <QtTest>

#include "MainTestKit.h"
#include "ui/FormConfig.h"
#include "ui/FormDefine.h"

using namespace maintest;

class TestMainWindowDialogs : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    // The separator first in the menu is drawn as a line of its own above
    // the first command, clear of the menu's frame, as the other one is.
    void fileMenuStartsWithASeparator()
    {
        TMainWorld w;
        TFormMain form;
        form.show();
        QMenu& menu = *form.MenuFile;
        const QList<QAction*> actions = menu.actions();
        QVERIFY(actions.size() == 5 && actions[0]->isSeparator() && actions[3]->isSeparator());
        menu.popup(form.mapToGlobal(QPoint(10, 10)));
        QVERIFY(uitest::WaitFor([&] { return menu.isVisible(); }));
        const QImage image = menu.grab().toImage();
        uitest::SavePng(&menu, "file_menu");
        menu.hide();
        QVERIFY(uitest::WaitFor([&] { return !menu.isVisible(); }));

        const QRect first = menu.actionGeometry(actions[0]), second = menu.actionGeometry(actions[3]);
        QVERIFY2(first.height() > 0, "the leading separator is collapsed");
        QCOMPARE(first.height(), second.height());
        QVERIFY(menu.actionGeometry(form.MenuFileDefine).top() >= first.bottom());
        // A line across the separator's band, on rows of the menu's own
        // background (the frame is the outermost row).
        const int x = image.width() / 2;
        const QColor background = image.pixelColor(x, menu.actionGeometry(form.MenuFileDefine).top() + 1);
        const auto lineIn = [&](const QRect& band) {
            for (int y = band.top(); y <= band.bottom(); ++y)
                if (image.pixelColor(x, y) != background) return y;
            return -1;
        };
        QVERIFY(lineIn(second) > 0);
        QVERIFY2(lineIn(first) > 0, "no line of its own above the first command");
    }

    // After OK the window is shown again, maximised only when it was.
    void settingsOkKeepsTheWindowState_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void settingsOkKeepsTheWindowState()
    {
        QFETCH(bool, maximised);
        TMainWorld w;
        w.WriteConfig(0);
        TFormMain form;
        if (maximised) {
            form.showMaximized();
        } else {
            form.setGeometry(40, 50, 520, 380);
            form.show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect before = form.geometry();
        // The station pages' fetch warnings (no listing site here) answered
        // at once, so that no box stands over the dialog.
        uitest::TMessageLog boxes;
        TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
        form.MenuFileConfigTvCh->trigger();
        QCOMPARE(ok.count, 1);
        QVERIFY(form.isVisible());
        QCOMPARE(bool(form.windowState() & Qt::WindowMaximized), maximised);
        QVERIFY(uitest::WaitFor([&] { return form.geometry() == before; }));
    }

    // Both dialogs centred on the screen, not on the (small, off-centre)
    // main window.
    void dialogsOpenCentredOnTheScreen_data()
    {
        QTest::addColumn<bool>("definitions");
        QTest::newRow("settings dialog") << false;
        QTest::newRow("definition editor") << true;
    }
    void dialogsOpenCentredOnTheScreen()
    {
        QFETCH(bool, definitions);
        TMainWorld w;
        w.WriteConfig(0);
        TFormMain form;
        const QRect screen = form.screen()->availableGeometry();
        form.setGeometry(screen.right() - 300, screen.bottom() - 200, 280, 180);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        uitest::TMessageLog boxes;   // as above
        QRect opened;
        const auto look = [&opened](QDialog* d) {
            opened = d->frameGeometry();
            d->reject();
        };
        if (definitions) {
            TModalScript<TFormDefine> script([&](TFormDefine* d) { look(d); });
            form.MenuFileDefine->trigger();
            QCOMPARE(script.count, 1);
        } else {
            TModalScript<TFormConfig> script([&](TFormConfig* d) { look(d); });
            form.MenuFileConfigTvCh->trigger();
            QCOMPARE(script.count, 1);
        }
        QVERIFY(opened.isValid());
        const QPoint off = opened.center() - screen.center();
        QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2,
                 qPrintable(QStringLiteral("dialog centre %1,%2, screen centre %3,%4")
                                .arg(opened.center().x())
                                .arg(opened.center().y())
                                .arg(screen.center().x())
                                .arg(screen.center().y())));
    }
};

QTEST_MAIN(TestMainWindowDialogs)
#include "test_mainwindow_dialogs.moc"
