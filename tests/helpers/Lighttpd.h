#pragma once
// A lighttpd web server on 127.0.0.1 for tests and benchmarks, with its
// configuration, document root and password file in a temporary folder.
// Files under "basic/" need Basic authentication, files under "digest/"
// Digest (MD5, qop=auth), both with the users added before Start.
#include <QString>

#include <memory>
#include <string>

class QProcess;
class QTemporaryDir;

namespace helpers {

class TLighttpd {
public:
    static constexpr const char* kRealm = "tivalo test";

    TLighttpd();
    ~TLighttpd();   // stops the server

    void AddUser(const std::string& user, const std::string& password);
    // Writes bytes to the document root under path (e.g. "digest/a.html").
    void AddFile(const std::string& path, const std::string& bytes);

    // Starts the server and waits until it accepts connections. False (with
    // the reason in error) when lighttpd cannot be started.
    bool Start(QString* error = nullptr);
    void Stop();
    quint16 Port() const { return port_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    std::string users_;
    quint16 port_ = 0;
};

}  // namespace helpers
