#pragma once
// A real mail server for tests: tests/helpers/smtp_peer.py (aiosmtpd with
// CRAM-MD5) on 127.0.0.1, keeping what it receives in a temporary folder.
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QProcess;
class QTemporaryDir;

namespace helpers {

struct TReceivedMail {
    std::string Raw;    // the message as the server received it
    std::string Body;   // its body decoded from ISO-2022-JP, as CP932 bytes
    std::string Envelope;   // "from <a>\nto <b>\n...auth yes|no\n"
};

class TSmtpPeer {
public:
    TSmtpPeer();
    ~TSmtpPeer();   // stops the server

    // Starts the server; with requireAuth a mail is taken only after a
    // successful AUTH CRAM-MD5 as user/password.
    bool Start(const std::string& user, const std::string& password, bool requireAuth,
               QString* error = nullptr);
    void Stop();
    quint16 Port() const { return port_; }

    // The mails received so far, in order.
    std::vector<TReceivedMail> Mails() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};

}  // namespace helpers
