#pragma once
// Shared pieces of the window tests (run offscreen): a model root over a
// temporary program folder with the shipped define.ini and a config.ini the
// test writes, recorders pointed at loopback recorder emulators, running the
// event loop until something holds, acting on widgets as the user does, and
// grabbing a widget to a PNG.
//
//   uitest::TRecorderPair rds;                       // an X5 and an XD91 emulator
//   uitest::TUiModel model([&](TDataConfig& c) { rds.AddTo(c); });
//   QVERIFY(model.Loaded());
//   QCOMPARE(uitest::RunRd(model.Rd(0), [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
//
// Modal dialogs: drive them without a nested loop where the code allows
// (show(), act, accept()); where a function runs exec() itself, post the
// actions first with Later(), which runs them from inside that loop.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "helpers/RecorderEmulator.h"
#include "platform/Cp932.h"
#include "platform/Dispatch.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "tv/FetchTestKit.h"
#include "ui/MessageDialog.h"

namespace uitest {

using testhelpers::TEmuGeneration;
using testhelpers::TRecorderEmulator;

// Shift_JIS literal to QString.
inline QString Q(const std::string& sjis) { return platform::ToQString(sjis); }
inline std::string S(const QString& text) { return platform::FromQString(text); }

// The model root over a temporary program folder holding the shipped
// define.ini. configure (when given) fills the settings that are written as
// config.ini before the root loads; editDefine (when given) changes the
// definitions that are written as define.ini. The root is DM while this
// object lives; downloads are not started.
class TUiModel {
public:
    explicit TUiModel(const std::function<void(TDataConfig&)>& configure = nullptr,
                      const std::function<void(TDataDefine&)>& editDefine = nullptr)
    {
        apptest::InstallDefine(folder_.Path());
        if (editDefine) {
            TDataDefine define;
            define.Load();
            editDefine(define);
            define.Save();
        }
        if (configure) {
            TDataConfig config;
            configure(config);
            config.Save();
        }
        dm_ = std::make_unique<TDM>();
        DM = dm_.get();
        loaded_ = dm_->Load();
    }
    ~TUiModel()
    {
        dm_.reset();
        DM = nullptr;
    }
    TUiModel(const TUiModel&) = delete;
    TUiModel& operator=(const TUiModel&) = delete;

    TDM& Dm() const { return *dm_; }
    bool Loaded() const { return loaded_; }
    const std::string& Folder() const { return folder_.Path(); }
    // Recorder i of the recorder set.
    TGetRd& Rd(int i) const { return *dm_->DataRd->Items.GetItem(i)->GetRd; }
    TDataRdRecReserve& List(int i) const { return *dm_->DataRd->Items.GetItem(i)->RecReserve; }

private:
    fetchtest::TProgramFolder folder_;   // outlives the root
    std::unique_ptr<TDM> dm_;
    bool loaded_ = false;
};

// A guide station mapped to a recorder channel value.
using apptest::TMapped;

// An X5 and an XD91 recorder emulator on loopback, and the two recorders
// that point at them: "居間" (RD-X5) and "寝室" (RD-XD91).
struct TRecorderPair {
    TRecorderEmulator X5{TEmuGeneration::X5};
    TRecorderEmulator XD91{TEmuGeneration::XD91};

    TRecorderPair()
    {
        const bool started = X5.Start() && XD91.Start();
        if (!started) qWarning("recorder emulators did not start");
    }

    // Adds the two recorders, each with its own station map.
    void AddTo(TDataConfig& config, const std::vector<TMapped>& x5Map = {},
               const std::vector<TMapped>& xd91Map = {}) const
    {
        apptest::AddRecorder(config.ConfigRd, "居間", "RD-X5", TRecorderEmulator::Host(), X5.Port(), x5Map);
        apptest::AddRecorder(config.ConfigRd, "寝室", "RD-XD91", TRecorderEmulator::Host(), XD91.Port(), xd91Map);
    }
};

// Runs the event loop until pred() holds (at most ms of real time; the
// default leaves room for a loaded machine and a sanitizer build).
inline bool WaitFor(const std::function<bool()>& pred, int ms = 20000)
{
    return platform::ProcessEventsUntil(pred, ms);
}

// How one recorder operation ended.
struct TRdOutcome {
    int finished = 0, failed = 0, code = 0;
    bool Ended() const { return finished + failed > 0; }
};

// Starts one operation on rd with handlers of its own and runs the loop to
// its end.
inline TRdOutcome RunRd(TGetRd& rd, const std::function<void(TGetRd&)>& start, int ms = 20000)
{
    TRdOutcome o;
    rd.SetOnFinish([&o](TGetRdStanderd*) { ++o.finished; });
    if (rd.Driver())
        rd.Driver()->OnError = [&o](TGetRdStanderd*, int code) {
            ++o.failed;
            o.code = code;
        };
    start(rd);
    WaitFor([&] { return o.Ended(); }, ms);
    return o;
}

// Runs fn from the event loop as soon as it gets there: inside a nested
// loop that a call under test starts (QDialog::exec), for instance.
inline void Later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

// The modal dialog on top, or nullptr.
template <class T>
T* ActiveModal()
{
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// The user picks line index of a pick-only list.
inline void Pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}
// The user picks the line of that caption (Shift_JIS); false when none has it.
inline bool PickText(QComboBox* box, const std::string& caption)
{
    const int index = box->findText(Q(caption));
    if (index < 0) return false;
    Pick(box, index);
    return true;
}
// The captions of a list's lines, Shift_JIS.
inline std::vector<std::string> Lines(const QComboBox* box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box->count(); ++i) lines.push_back(S(box->itemText(i)));
    return lines;
}
// The texts of a list widget's rows, Shift_JIS.
inline std::vector<std::string> Lines(const QListWidget* list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(S(list->item(i)->text()));
    return lines;
}
inline std::string Current(const QComboBox* box) { return S(box->currentText()); }

// The user types Shift_JIS text into the focused box the way Japanese text
// arrives from an input method: committed whole. (QTest::keyClicks takes
// Latin-1 only.)
inline void Type(QWidget* box, const std::string& sjis)
{
    QInputMethodEvent event;
    event.setCommitString(Q(sjis));
    QApplication::sendEvent(box, &event);
}

// Takes the place of the message boxes while it lives: records each box's
// text and type and answers OK.
class TMessageLog {
public:
    TMessageLog()
    {
        SetMessageDialogFunc([this](const TMessageDialogRequest& r) {
            texts.push_back(r.Text);
            types.push_back(r.Type);
            return QMessageBox::Ok;
        });
    }
    ~TMessageLog() { SetMessageDialogFunc(nullptr); }
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;
    std::vector<std::string> texts;
    std::vector<TMsgDlgType> types;
};

// A modal dialog or message box that stays open longer than this is one
// that nothing in the test will close (a script that missed it, a real box
// where the test expected none, over the dialog the script waits for): the
// watchdog fails the test, names the dialogs and rejects them, so that their
// nested loops end and the test goes on to its end instead of hanging. The
// boxes that open as those loops unwind are closed as well, at its next
// ticks, until none is left.
constexpr int kModalLimitMs = 60000;

inline void StartModalWatchdog()
{
    static const char* const kSince = "tivaloModalSince";
    static bool clearing = false;
    auto* timer = new QTimer(qApp);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, [] {
        const qint64 now = QDeadlineTimer::current().deadline();
        std::vector<QWidget*> open, expired;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->isModal()) continue;
            open.push_back(w);
            // The time is kept on the dialog object itself: a later dialog
            // at the same address starts its own count.
            const QVariant since = w->property(kSince);
            if (!since.isValid())
                w->setProperty(kSince, now);
            else if (now - since.toLongLong() >= kModalLimitMs)
                expired.push_back(w);
        }
        if (clearing) {
            clearing = !open.empty();
            expired = open;
        }
        if (expired.empty()) return;
        QString what;
        for (QWidget* w : expired) {
            what += QStringLiteral(" ") + QString::fromLatin1(w->metaObject()->className());
            if (const auto* box = qobject_cast<QMessageBox*>(w)) what += QStringLiteral(" \"") + box->text() + '"';
        }
        const QByteArray message = ("modal dialogs stayed open with nothing to close them (" +
                                    QString::number(kModalLimitMs / 1000) + " s):" + what).toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        clearing = true;
        for (QWidget* w : expired) {
            w->setProperty(kSince, now);
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    });
    timer->start();
}
Q_COREAPP_STARTUP_FUNCTION(StartModalWatchdog)

// Grabs widget into $TIVALO_PNG_DIR/name.png when that variable is set
// (nothing otherwise); gives the path written, "" when none.
inline QString SavePng(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("TIVALO_PNG_DIR");
    if (dir.isEmpty()) return QString();
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    return widget->grab().save(path) ? path : QString();
}

}  // namespace uitest
