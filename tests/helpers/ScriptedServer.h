#pragma once
// A loopback TCP server for tests that plays one script per connection:
// answers in tiny pieces, pauses, silence, a close without data, a reset
// after data. It runs on the test's thread, so it makes progress whenever
// the test runs the event loop (platform::ProcessEventsUntil).
#include <QObject>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QTcpServer;

namespace helpers {

class TScript {
public:
    struct TStep {
        enum Kind { Send, Expect, ExpectBytes, ExpectHttpRequest, Wait, Close, Reset };
        Kind kind;
        std::string bytes;     // Send: the data; Expect: the text waited for
        std::size_t count = 0; // ExpectBytes: how many; Send: piece size (0 = all at once)
        int ms = 0;            // Wait: how long; Send: pause between pieces
    };

    // Writes bytes; with pieceSize > 0 in pieces of that size, pausing
    // pauseMs (at least 1 ms) after each so that they arrive as separate reads.
    TScript& Send(const std::string& bytes, std::size_t pieceSize = 0, int pauseMs = 0);
    // Waits until the bytes received since the last expectation contain text
    // (they are consumed up to its end).
    TScript& Expect(const std::string& text);
    TScript& ExpectBytes(std::size_t count);
    // Waits for one HTTP request: the head up to CR LF CR LF and, when it
    // carries a Content-Length above 0, that many body bytes plus the four
    // bytes (CR LF CR LF) the client sends after a body.
    TScript& ExpectHttpRequest();
    TScript& Wait(int ms);
    // Closes after every written byte has gone out (FIN).
    TScript& Close();
    // Aborts the connection with a reset (RST) once written bytes are out.
    TScript& Reset();
    // A script that runs out leaves the connection open and silent.

    std::vector<TStep> steps;
};

class TScriptedServer : public QObject {
    Q_OBJECT
public:
    TScriptedServer();
    ~TScriptedServer() override;

    // The port on 127.0.0.1 it listens on.
    quint16 Port() const;

    // Connection i (in order of acceptance) plays script i; connections
    // beyond the last script play the last one; with no script a
    // connection stays silent.
    void AddScript(const TScript& script);

    int ConnectionCount() const;
    // Every byte received on connection i so far.
    std::string Received(int i) const;
    // Script i has played to its end (a Close or Reset included).
    bool Done(int i) const;
    // The peer (the client) has closed connection i.
    bool PeerClosed(int i) const;
    // How many steps of script i have been carried out (a step under way,
    // such as a Wait, counts once it has started).
    int StepsDone(int i) const;

    // A port on 127.0.0.1 that nothing listens on (connections are refused).
    static quint16 RefusedPort();

    struct TConnection;

private:
    void Accept();
    void Run(TConnection& c);
    void RunSteps(TConnection& c);
    std::unique_ptr<QTcpServer> server_;
    std::vector<TScript> scripts_;
    std::vector<std::unique_ptr<TConnection>> connections_;
};

}  // namespace helpers
