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

    // The separator first in the menu takes its line of space above the
    // first command.
    void fileMenuStartsWithASeparator()
    {
        TMainWorld w;
        TFormMain form;
        form.show();
        const QList<QAction*> actions = form.MenuFile->actions();
        QVERIFY(actions.size() == 5 && actions[0]->isSeparator() && actions[3]->isSeparator());
        const QRect line = form.MenuFile->actionGeometry(actions[0]);
        QVERIFY2(line.height() > 0, "the leading separator is collapsed");
        QVERIFY(form.MenuFile->actionGeometry(form.MenuFileDefine).top() >= line.bottom());
        form.MenuFile->popup(form.mapToGlobal(QPoint(10, 10)));
        QVERIFY(uitest::WaitFor([&] { return form.MenuFile->isVisible(); }));
        uitest::SavePng(form.MenuFile, "file_menu");
        form.MenuFile->hide();
        QVERIFY(uitest::WaitFor([&] { return !form.MenuFile->isVisible(); }));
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
