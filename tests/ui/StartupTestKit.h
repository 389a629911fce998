#pragma once
// Whole runs of the main window on a program folder, as a user makes them
// (start, the settings dialog confirmed unchanged, close), and what stands
// in a folder before and after: every name with its kind, and a regular
// file's checksum, a link's target.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MainTestKit.h"
#include "platform/Barrier.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "ui/FormConfig.h"
#include "ui/FormMain.h"
#include "views/PanelTvProgramColumnConfig.h"

namespace startuptest {

using namespace maintest;

using TFolderState = std::map<QString, QByteArray>;

// Every name under folder (relative name → what stands there: the SHA-1
// of a regular file, "link → target", "folder", "fifo", ...). Nothing is
// opened but regular files, so a FIFO cannot hold the test up.
inline TFolderState Checksums(const std::string& folder)
{
    TFolderState sums;
    const QString root = QString::fromStdString(folder);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        struct stat st{};
        if (::lstat(path.toUtf8().constData(), &st) != 0) {
            sums[name] = "gone while listed";
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.toUtf8().constData(), target, sizeof target);
            sums[name] = "link -> " + QByteArray(target, n > 0 ? int(n) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            sums[name] = "folder";
        } else if (S_ISFIFO(st.st_mode)) {
            sums[name] = "fifo";
        } else if (!S_ISREG(st.st_mode)) {
            sums[name] = "other";
        } else {
            QFile file(path);
            sums[name] = file.open(QIODevice::ReadOnly)
                             ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                             : QByteArray("unreadable");
        }
    }
    return sums;
}

inline QStringList Differences(const TFolderState& before, const TFolderState& after)
{
    QStringList out;
    for (const auto& [name, sum] : before) {
        const auto it = after.find(name);
        if (it == after.end()) out << name + " gone";
        else if (it->second != sum) out << name + " changed (" + sum + " -> " + it->second + ")";
    }
    for (const auto& [name, sum] : after)
        if (!before.count(name)) out << name + " new";
    return out;
}

// A folder with two recorders, two stations and a cache, after one run of
// the program with the option lists read and the settings confirmed, so
// that every file stands as the program writes it.
inline void PrepareFolder(TMainWorld& w)
{
    w.WriteConfig(2);
    TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60), TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
    auto form = std::make_unique<TFormMain>();
    form->show();
    QVERIFY(uitest::WaitFor([] { return AllIdle() && !DM->TvSchedule->Loading(); }));
    ReadInfos();
    TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
    form->MenuFileConfigTvCh->trigger();
    QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
    form.reset();
    QVERIFY(platform::FileExists(TDataRd::InfoFileName()));
    QVERIFY(platform::FileExists(TPanelTvProgramColumnConfig::GetFileName()));
    QVERIFY(platform::FileExists(TDM::TvTempFileName()));
}

// What a run told, by when: the boxes of the start, those from the
// settings dialog's OK on, and those of the close (boxes and reports).
struct TRunTold {
    std::vector<std::string> start, ok, exit;
    std::vector<std::string> All() const
    {
        std::vector<std::string> all = start;
        all.insert(all.end(), ok.begin(), ok.end());
        all.insert(all.end(), exit.begin(), exit.end());
        return all;
    }
};

// The run a user makes: start, wait for the recorders, confirm the settings
// dialog unchanged, close. whileOpen runs once the window is up, before
// the settings dialog.
inline TRunTold RunOnce(const std::function<void()>& whileOpen = nullptr)
{
    TRunTold told;
    uitest::TMessageLog boxes;
    std::vector<std::string> reports;
    platform::SetExceptionReporter([&reports](const std::string& m) { reports.push_back(m); });
    {
        auto form = std::make_unique<TFormMain>();
        form->show();
        uitest::WaitFor([&] { return !boxes.texts.empty(); }, 1000);
        [&] { QVERIFY(uitest::WaitFor([] { return AllIdle() && !DM->TvSchedule->Loading(); })); }();
        told.start = boxes.texts;
        if (whileOpen) whileOpen();
        const std::size_t okFrom = boxes.texts.size();
        TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
        form->MenuFileConfigTvCh->trigger();
        [&] { QVERIFY(uitest::WaitFor([] { return AllIdle(); })); }();
        platform::ProcessPendingEvents();
        told.ok.assign(boxes.texts.begin() + okFrom, boxes.texts.end());
        const std::size_t exitFrom = boxes.texts.size();
        form.reset();
        platform::ProcessPendingEvents();
        told.exit.assign(boxes.texts.begin() + exitFrom, boxes.texts.end());
    }
    platform::SetExceptionReporter(nullptr);
    told.exit.insert(told.exit.end(), reports.begin(), reports.end());
    return told;
}

// A writer that polls a FIFO while it lives, from a thread of its own: a
// reader that opens the FIFO is counted, and one blocked in its open is let
// go (it reads an end of file), so that a program that opens the FIFO
// fails the test instead of hanging it.
class TFifoWatch {
public:
    explicit TFifoWatch(std::string path) : path_(std::move(path))
    {
        thread_ = std::thread([this] {
            while (!done_) {
                const int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    ++readers_;
                    ::close(w);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~TFifoWatch()
    {
        done_ = true;
        thread_.join();
    }
    TFifoWatch(const TFifoWatch&) = delete;
    TFifoWatch& operator=(const TFifoWatch&) = delete;
    int Readers() const { return readers_; }

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<int> readers_{0};
    std::thread thread_;
};

}  // namespace startuptest
