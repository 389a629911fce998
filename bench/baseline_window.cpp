// The least a Qt Widgets program does to show a window: the application
// object, one maximised main window with a painted child, the event loop.
// bench_realstart starts it beside the real program and reads the same
// milestones from it (TIVALO_MILESTONES names the file; "shown" after
// showMaximized, "painted" at the child's first paint), so that the real
// program's figures can be set against what Qt itself costs here.
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Milestone(const char* name)
{
    static const int fd = [] {
        const char* path = std::getenv("TIVALO_MILESTONES");
        return path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (fd < 0) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", name,
                                static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    if (n > 0 && write(fd, line, static_cast<size_t>(n)) != n) return;
}

class TCell : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("12:00 News"));
        if (!painted_) Milestone("painted");
        painted_ = true;
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new TCell);
    window.showMaximized();
    Milestone("shown");
    return app.exec();
}
