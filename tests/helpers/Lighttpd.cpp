/*
 * Runs lighttpd as a child process for tests. AddUser and AddFile collect htdigest lines and
 * document files in a temporary folder. Start writes the password file and a configuration that
 * points at that folder, launches lighttpd in the foreground and polls its port until it accepts.
 * Users must be added before Start, because the password file is written only there. Stop and the
 * destructor end the child through StopChild.
 */
#include "Lighttpd.h"

#include "ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>

namespace helpers {
namespace {

// Creates missing parent folders first, so AddFile can take nested paths such as "digest/a.html".
// Returns true only when every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Lets the system choose a loopback port and returns it once the probe closes; the port can be
// taken again before lighttpd binds it.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

// A connection made within 200 ms counts as ready.
bool Accepts(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    return s.waitForConnected(200);
}

}  // namespace

TLighttpd::TLighttpd() : dir_(std::make_unique<QTemporaryDir>()) {}

TLighttpd::~TLighttpd()
{
    Stop();
}

void TLighttpd::AddUser(const std::string& user, const std::string& password)
{
    // An htdigest line: user:realm:md5(user:realm:password).
    const std::string a1 = user + ":" + kRealm + ":" + password;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(a1), QCryptographicHash::Md5).toHex();
    users_ += user + ":" + kRealm + ":" + hash.toStdString() + "\n";
}

void TLighttpd::AddFile(const std::string& path, const std::string& bytes)
{
    WriteFile(dir_->filePath("www/" + QString::fromStdString(path)), QByteArray::fromStdString(bytes));
}

bool TLighttpd::Start(QString* error)
{
    // Looks in the usual sbin folders first, then on the PATH.
    QString exe = QStandardPaths::findExecutable("lighttpd", {"/usr/sbin", "/usr/local/sbin"});
    if (exe.isEmpty())
        exe = QStandardPaths::findExecutable("lighttpd");
    if (exe.isEmpty()) {
        if (error)
            *error = "lighttpd is not installed (scripts/setup installs it)";
        return false;
    }
    QDir().mkpath(dir_->filePath("www"));
    WriteFile(dir_->filePath("htdigest"), QByteArray::fromStdString(users_));
    // Each attempt picks a new port, so a start that never accepts, for example because the port
    // was taken meanwhile, is tried up to five times before Start gives up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        const QString conf = QString(
            "server.document-root = \"%1\"\n"
            "server.bind = \"127.0.0.1\"\n"
            "server.port = %2\n"
            "server.errorlog = \"%3\"\n"
            "server.modules = ( \"mod_auth\", \"mod_authn_file\" )\n"
            "mimetype.assign = ( \".html\" => \"text/html\", \"\" => \"application/octet-stream\" )\n"
            "auth.backend = \"htdigest\"\n"
            "auth.backend.htdigest.userfile = \"%4\"\n"
            "auth.require = (\n"
            "  \"/basic/\" => ( \"method\" => \"basic\", \"realm\" => \"%5\", \"require\" => \"valid-user\" ),\n"
            "  \"/digest/\" => ( \"method\" => \"digest\", \"realm\" => \"%5\", \"require\" => \"valid-user\",\n"
            "                  \"algorithm\" => \"MD5\" )\n"
            ")\n")
                                 .arg(dir_->filePath("www"))
                                 .arg(port_)
                                 .arg(dir_->filePath("error.log"))
                                 .arg(dir_->filePath("htdigest"))
                                 .arg(kRealm);
        WriteFile(dir_->filePath("lighttpd.conf"), conf.toUtf8());
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        // -D keeps lighttpd in the foreground, so the QProcess tracks the server itself rather
        // than a parent that exits.
        process_->start(exe, {"-D", "-f", dir_->filePath("lighttpd.conf")});
        if (!process_->waitForStarted(5000)) {
            if (error)
                *error = "lighttpd did not start: " + process_->errorString();
            process_.reset();
            return false;
        }
        // A loaded machine may take a while to start it.
        QDeadlineTimer ready(20000);
        while (!ready.hasExpired()) {
            if (Accepts(port_))
                return true;
            // A child that has exited ends the wait at once instead of running out the 20-second
            // deadline.
            if (process_->state() == QProcess::NotRunning)
                break;
            QThread::msleep(20);
        }
        // The reason joins the child's merged output with its error log; each failed attempt
        // overwrites the previous reason.
        if (error) {
            QFile log(dir_->filePath("error.log"));
            log.open(QIODevice::ReadOnly);
            *error = "lighttpd failed: " + QString::fromUtf8(process_->readAll()) +
                     QString::fromUtf8(log.readAll());
        }
        // Ends the failed child before the next attempt starts a new one.
        Stop();
    }
    return false;
}

void TLighttpd::Stop()
{
    StopChild(process_);
}

}  // namespace helpers
