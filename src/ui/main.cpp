// The program: the application object with Qt's own texts in Japanese, the
// hold on the program folder (a second copy on a held folder says so and
// ends; a start that cannot hold it says so in the start box), the main
// window and the reservation popup's data module, the event loop, and the
// reporter that shows an exception that a handler let out in a message box.
// The box is opened from the event loop, never inside the paint, model
// notification or network handler that threw; nothing thrown crosses the
// loop.
#include <QApplication>

#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "platform/Barrier.h"
#include "platform/Dispatch.h"
#include "platform/Milestones.h"
#include "ui/DMMenu.h"
#include "ui/FormMain.h"
#include "ui/MessageDialog.h"
#include "ui/QtTranslations.h"
#include "ui/UiKit.h"

namespace {

// Every event is delivered through the exception barrier (and timed for the
// start-up benchmark when its milestones are on).
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        platform::TMilestoneEvent timing;
        bool handled = false;
        platform::RunGuarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const auto qtTexts = ui::InstallQtTranslations();
    if (ui::QtTextsInJapanese()) platform::Milestone("qt_ja");
    app.setApplicationName(QStringLiteral("Tivalo"));
    app.setFont(ui::DialogFont());

    const TProgramStart start;
    if (start.Held()) {
        platform::Milestone("held");
        ShowMessageDialog(nullptr, TMsgDlgType::Warning, TProgramStart::HeldText());
        return 1;
    }

    platform::TMessageTarget reports;
    platform::SetExceptionReporter([&reports](const std::string& message) {
        reports.Post([message] { ShowMessageDialog(nullptr, TMsgDlgType::Error, message); });
    });

    int result = 0;
    {
        auto window = std::make_unique<TFormMain>(nullptr, start.Notes());
        auto menu = std::make_unique<TDMMenu>(window.get());
        DMMenu = menu.get();
        window->showMaximized();
        platform::Milestone("shown");
        result = app.exec();
        menu.reset();
        window.reset();
    }
    // What the teardown reported (a cache that could not be written) is
    // shown before the program ends.
    platform::ProcessPendingEvents();
    platform::SetExceptionReporter(nullptr);
    return result;
}
