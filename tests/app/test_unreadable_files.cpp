// Settings files that the system itself refuses to let the program read
// (no read permission, in a process that holds no privilege to pass it):
// the model starts with the defaults, knows why, and writes none of them
// back.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "platform/Files.h"
#include "recorder/DataRd.h"

namespace {

// Runs fn in a forked child as an unprivileged user (root gets read access
// to any file, so a root test process gives up its rights there first).
// fn's result is the exit code; -1 when the child did not exit normally.
int AsUnprivileged(const std::function<int()>& fn)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(fn());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

class TestUnreadableFiles : public QObject {
    Q_OBJECT

private slots:
    void noReadPermission_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("config.ini") << "config.ini";
        QTest::newRow("define.ini") << "define.ini";
        QTest::newRow("option sets") << "temp/tmp_rd_info.ini";
    }

    // Start, settings saved, option sets saved, exit: the file without read
    // permission is as it was, and the start knows it could not read it.
    void noReadPermission()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        QCOMPARE(::chmod(dir.path().toUtf8().constData(), 0777), 0);
        platform::SetProgramFolderForTest(folder);
        {
            TDataConfig config;
            apptest::AddRecorder(config.ConfigRd, "rec", "RD-X5", "127.0.0.1", 9, {});
            QVERIFY(config.Save());
        }
        apptest::InstallDefine(folder);
        QVERIFY(platform::MakeFolders(folder + "temp"));
        apptest::WriteBytes(folder + "temp/tmp_rd_info.ini", "[rec_Channel]\r\n1=NHK\r\n");
        for (const char* f : {"", "temp"}) QCOMPARE(::chmod((folder + f).c_str(), 0777), 0);
        for (const char* f : {"config.ini", "define.ini", "temp/tmp_rd_info.ini"})
            QCOMPARE(::chmod((folder + f).c_str(), 0666), 0);
        const std::string path = folder + file.toStdString();
        const std::string before = apptest::ReadBytes(path);
        QCOMPARE(::chmod(path.c_str(), 0200), 0);

        const int result = AsUnprivileged([file] {
            TDM dm;
            DM = &dm;
            dm.Load();
            const std::vector<std::string> notes = dm.StartNotes();
            if (notes.size() != 1 || notes[0].find(file.section('/', -1).toStdString()) == std::string::npos) return 10;
            if (dm.Define->Save() == (file == "define.ini")) return 11;
            if (dm.SaveConfig() == (file == "config.ini")) return 12;
            // The option sets follow the settings: kept with them.
            if (dm.DataRd->SaveInfo() == (file != "define.ini")) return 13;
            return 0;
        });
        platform::SetProgramFolderForTest(std::string());
        QCOMPARE(::chmod(path.c_str(), 0644), 0);
        QCOMPARE(result, 0);
        QCOMPARE(apptest::ReadBytes(path), before);
    }
};

QTEST_GUILESS_MAIN(TestUnreadableFiles)
#include "test_unreadable_files.moc"
