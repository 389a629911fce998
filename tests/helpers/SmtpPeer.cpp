/*
 * Runs a Python mail-server script as a child process, learns its port from the first line the
 * script prints, and reads the mails back from files the script writes into a temporary directory.
 * Start must succeed before Port means anything. Stop, which the destructor also calls, ends the
 * child through StopChild. The directory is removed only with the peer, so Mails still works after
 * Stop. Mails reads mail-1, mail-2 and so on in order, up to the first number whose envelope file
 * is missing.
 */
#include "SmtpPeer.h"

#include "ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace helpers {
namespace {

// The Debian python3 carries python3-aiosmtpd; another python3 earlier on
// PATH may not.
QString Python()
{
    if (QFileInfo::exists("/usr/bin/python3"))
        return "/usr/bin/python3";
    // findExecutable gives an empty string when python3 is not on PATH; the start then fails and
    // Start reports that python3 did not start.
    return QStandardPaths::findExecutable("python3");
}

bool ReadAll(const QString& path, std::string& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // toStdString copies the bytes as they are, including any NUL or 8-bit bytes, so mail text is
    // compared unchanged.
    bytes = f.readAll().toStdString();
    return true;
}

}  // namespace

TSmtpPeer::TSmtpPeer() : dir_(std::make_unique<QTemporaryDir>()) {}

TSmtpPeer::~TSmtpPeer()
{
    Stop();
}

bool TSmtpPeer::Start(const std::string& user, const std::string& password, bool requireAuth,
                      QString* error)
{
    // The script path comes from the TIVALO_SOURCE_DIR macro fixed at build time, so the tests
    // need not run from the source tree.
    QStringList args{QString(TIVALO_SOURCE_DIR) + "/tests/helpers/smtp_peer.py", "--dir", dir_->path(),
                     "--user", QString::fromStdString(user), "--password",
                     QString::fromStdString(password)};
    if (requireAuth)
        args << "--require-auth";
    process_ = std::make_unique<QProcess>();
    // Keeping stderr apart stops script diagnostics from mixing into the PORT line parsed below;
    // stderr is still read for the error text.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(Python(), args);
    if (!process_->waitForStarted(5000)) {
        if (error)
            *error = "python3 did not start: " + process_->errorString();
        process_.reset();
        return false;
    }
    QByteArray out;
    // Reads until a newline has arrived or ten seconds pass with no output; out may hold more than
    // the first line.
    while (!out.contains('\n') && process_->waitForReadyRead(10000))
        out += process_->readAllStandardOutput();
    if (!out.startsWith("PORT ")) {
        if (error)
            *error = "smtp_peer.py failed (python3-aiosmtpd missing?): " +
                     QString::fromUtf8(out + process_->readAllStandardError());
        // The child may be running even though it printed no PORT line, so it is stopped before
        // Start fails.
        Stop();
        return false;
    }
    // mid(5) skips "PORT " and trimmed drops the line end: "PORT 2525\n" gives 2525. Text that
    // toUInt cannot read gives 0.
    port_ = static_cast<quint16>(out.mid(5).trimmed().toUInt());
    return port_ != 0;
}

void TSmtpPeer::Stop()
{
    StopChild(process_);
}

std::vector<TReceivedMail> TSmtpPeer::Mails() const
{
    std::vector<TReceivedMail> mails;
    for (int n = 1;; ++n) {
        TReceivedMail m;
        const QString base = dir_->filePath(QString("mail-%1").arg(n));
        // The envelope is written last: a mail counts once it is there.
        if (!ReadAll(base + ".env", m.Envelope))
            break;
        // The raw and decoded files are optional here; a missing one leaves its field empty.
        ReadAll(base + ".raw", m.Raw);
        ReadAll(base + ".body", m.Body);
        mails.push_back(std::move(m));
    }
    return mails;
}

}  // namespace helpers
