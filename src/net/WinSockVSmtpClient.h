#pragma once
// An SMTP client that sends one plain-text mail per dialogue: greeting,
// EHLO (HELO when EHLO is refused), optional AUTH CRAM-MD5, MAIL FROM, one
// RCPT TO per recipient, DATA with the message in ISO-2022-JP, QUIT.
//
// Replies are collected and taken one complete reply at a time, so a
// multi-line reply split over several reads and two replies in one read
// both work. No command is ever sent twice: a reply that is late by the
// reply timer's interval three times in a dialogue (the wait for the
// greeting included) ends it. A dialogue ends with exactly one OnComplete
// or one OnError(the state that failed), from the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TTimer;
struct TLocalTime;
}
class TWinSockVClient;
class TWinSockVSmtpClient;

enum TWinSockVSmtpClientState : unsigned char {
    kSmtpGreeting = 1,
    kSmtpEhlo = 2,
    kSmtpHelo = 3,
    kSmtpAuth = 4,
    kSmtpAuthAnswer = 5,
    kSmtpMail = 6,
    kSmtpRcpt = 7,
    kSmtpData = 8,
    kSmtpMessage = 9,
    kSmtpQuit = 10,
    kSmtpEnd = 11,
};

enum TWinSockVSmtpClientAuthType : unsigned char { kSmtpAuthNone = 0, kSmtpAuthCramMd5 = 1 };

enum TWinSockVSmtpClientAddressKind { kSmtpTo = 0, kSmtpCc = 1, kSmtpBcc = 2 };

class TWinSockVSmtpClientAddressItem {
public:
    std::string Name;      // display name
    std::string Address;   // mail address
};

// The recipients: All owns every item in the order added; ToList, CcList
// and BccList refer to the items of their kind.
class TWinSockVSmtpClientAddress {
public:
    using TItem = TWinSockVSmtpClientAddressItem;

    void Clear();
    // Kind 0 To, 1 Cc, 2 Bcc; any other kind is kept in All only.
    void Add(const std::string& Address, const std::string& Name, int Kind);

    const std::vector<std::unique_ptr<TItem>>& All() const { return all_; }
    const std::vector<TItem*>& ToList() const { return to_; }
    const std::vector<TItem*>& CcList() const { return cc_; }
    const std::vector<TItem*>& BccList() const { return bcc_; }

private:
    std::vector<std::unique_ptr<TItem>> all_;
    std::vector<TItem*> to_, cc_, bcc_;
};

class TWinSockVSmtpClientResItem {
public:
    int Code = 0;       // the first three characters as a number, 0 when they are not one
    std::string Text;   // the line from its fifth character on
};

// One parsed reply: an item for every line longer than two characters.
class TWinSockVSmtpClientRes {
public:
    void Parse(const std::string& Text);
    int Count() const { return static_cast<int>(items_.size()); }
    const TWinSockVSmtpClientResItem& Items(int i) const { return items_[static_cast<std::size_t>(i)]; }
    const std::string& Raw() const { return raw_; }

private:
    std::vector<TWinSockVSmtpClientResItem> items_;
    std::string raw_;
};

using TWinSockVSmtpErrorEvent = std::function<void(TWinSockVSmtpClient& Sender, unsigned char State)>;
using TWinSockVSmtpNotifyEvent = std::function<void(TWinSockVSmtpClient& Sender)>;

class TWinSockVSmtpClient {
public:
    static constexpr int kReplyTimeoutMs = 3000;
    static constexpr int kMaxLateReplies = 3;

    TWinSockVSmtpClient();
    ~TWinSockVSmtpClient();   // a dialogue under way ends without events
    TWinSockVSmtpClient(const TWinSockVSmtpClient&) = delete;
    TWinSockVSmtpClient& operator=(const TWinSockVSmtpClient&) = delete;

    // Starts a dialogue on a new connection; false, changing nothing, while
    // one is under way.
    bool Send();

    std::string Host;
    int Port = 25;
    unsigned char AuthType = kSmtpAuthNone;
    std::string User;       // CRAM-MD5 account
    std::string Password;   // CRAM-MD5 key
    TWinSockVSmtpClientAddressItem From;
    TWinSockVSmtpClientAddress Recipients;
    std::string Subject;
    std::string Body;       // Shift_JIS text

    TWinSockVSmtpErrorEvent OnError;
    TWinSockVSmtpNotifyEvent OnComplete;

    // True from the connection's establishment until the dialogue ends.
    bool Connected() const { return connected_; }
    unsigned char State() const { return state_; }
    unsigned char FailedState() const { return failedState_; }
    int RetryCount() const { return retryCount_; }
    const TWinSockVSmtpClientRes& Reply() const { return reply_; }

    // The message of the DATA step for the local time now: the header
    // lines, an empty line, the ISO-2022-JP body and the closing ".".
    std::string BuildMessage() const;
    // "Mon, 5 Mar 2007 09:04:03" (the day padded with a blank to two places).
    static std::string DateText(const platform::TLocalTime& t);
    // "+0900" for a local time 540 minutes ahead of UTC.
    static std::string ZoneText(int utcOffsetMinutes);

private:
    void SocketConnect();
    void SocketClose();
    void SocketError();
    void HandleReply();
    void TakeReply(const std::string& text);
    void DoStep();
    void SendCommand(const std::string& command);
    void Fail();
    void Finish();
    void ReplyTimeout();
    std::string MessageId(const platform::TLocalTime& t) const;

    std::unique_ptr<TWinSockVClient> socket_;
    std::unique_ptr<platform::TTimer> timer_;
    TWinSockVSmtpClientRes reply_;
    bool connected_ = false;
    bool active_ = false;       // from Send until the dialogue's end event
    bool accepted_ = false;     // the server took the message
    unsigned char state_ = kSmtpGreeting;
    unsigned char failedState_ = 0;
    int retryCount_ = 0;
    int recipientIndex_ = 0;
    std::string challenge_;
    std::string buffer_;        // received text not yet taken as replies
    std::shared_ptr<bool> alive_;
};

// The end of the first complete reply in text (just after the LF of its
// last line, the one whose fourth character is not "-"), or 0 when text
// holds no complete reply yet.
std::size_t CompleteReplyLength(const std::string& text);
