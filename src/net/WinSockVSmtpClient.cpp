/*
 * Runs one SMTP dialogue per Send as a state machine over a socket and a reply timer. Socket reads
 * are gathered in buffer_, HandleReply cuts off each complete reply, TakeReply picks the next
 * state from the reply code, and DoStep sends that state's command. The timer runs while a reply
 * is awaited. Fail records the failed state and Finish closes the socket and raises exactly one
 * end event. The shared alive_ flag lets a loop that is still on the stack notice that an event
 * handler destroyed the client.
 */
#include "net/WinSockVSmtpClient.h"

#include "net/Iso2022Jp.h"
#include "net/LineText.h"
#include "net/WinSockVClient.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "support/Base64.h"
#include "support/DateTimeCtrl.h"
#include "support/Md5.h"

#include <cstdio>
#include <random>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Joins the items as "Name <Address>" with a bare comma, for example "A <a@x>,B <b@y>". Line
// breaks are stripped so that a name cannot start a new header line.
std::string AddressList(const std::vector<TWinSockVSmtpClientAddressItem*>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ",";
        text += WithoutLineBreaks(items[i]->Name) + " <" + WithoutLineBreaks(items[i]->Address) + ">";
    }
    return text;
}

}  // namespace

// The three kind lists hold raw pointers into all_, so they are cleared together with it and no
// pointer outlives its item.
void TWinSockVSmtpClientAddress::Clear()
{
    to_.clear();
    cc_.clear();
    bcc_.clear();
    all_.clear();
}

// The item's address stays fixed while all_ grows, because reallocation moves only the unique_ptr,
// so the raw pointer kept in a kind list stays valid. An item of an unknown kind still gets a RCPT
// TO, because the dialogue walks All, but it appears in no header.
void TWinSockVSmtpClientAddress::Add(const std::string& Address, const std::string& Name, int Kind)
{
    auto item = std::make_unique<TItem>();
    item->Address = Address;
    item->Name = Name;
    TItem* raw = item.get();
    all_.push_back(std::move(item));
    switch (Kind) {
    case kSmtpTo: to_.push_back(raw); break;
    case kSmtpCc: cc_.push_back(raw); break;
    case kSmtpBcc: bcc_.push_back(raw); break;
    default: break;
    }
}

// Lines of two characters or fewer are dropped. A line whose first three characters are not all
// digits still gets an item, with Code 0. Raw keeps the whole unsplit text.
void TWinSockVSmtpClientRes::Parse(const std::string& Text)
{
    items_.clear();
    raw_ = Text;
    for (const std::string& line : SplitLines(Text)) {
        if (line.size() <= 2)
            continue;
        TWinSockVSmtpClientResItem item;
        if (IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]))
            item.Code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        item.Text = line.size() > 4 ? line.substr(4) : std::string();
        items_.push_back(std::move(item));
    }
}

// Walks line by line. A line continues the reply only if it has at least four characters before
// its LF, starts with three digits and has '-' fourth. For "250-a\r\n250 b\r\n" the first LF is at
// 6, that line continues, the next LF is at 13, and 14 is returned. A short or malformed line ends
// the reply.
std::size_t CompleteReplyLength(const std::string& text)
{
    std::size_t pos = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', pos);
        if (lf == std::string::npos)
            return 0;
        const bool continued = lf - pos >= 4 && IsDigit(text[pos]) && IsDigit(text[pos + 1]) &&
                               IsDigit(text[pos + 2]) && text[pos + 3] == '-';
        pos = lf + 1;
        if (!continued)
            return pos;
    }
}

// The handlers capture this. They stay safe only because the socket and the timer are owned by the
// client and die with it, and the destructor disables them first.
TWinSockVSmtpClient::TWinSockVSmtpClient()
    : socket_(std::make_unique<TWinSockVClient>()),
      timer_(std::make_unique<platform::TTimer>()),
      alive_(std::make_shared<bool>(true))
{
    socket_->OnConnect = [this](TWinSockVClient&) { SocketConnect(); };
    socket_->OnClose = [this](TWinSockVClient&) { SocketClose(); };
    socket_->OnError = [this](TWinSockVClient&, int) { SocketError(); };
    socket_->OnRead = [this](TWinSockVClient&) { HandleReply(); };
    timer_->SetInterval(kReplyTimeoutMs);
    timer_->OnTimer = [this] { ReplyTimeout(); };
}

// The flag is cleared first, so a HandleReply loop further up the stack stops before touching any
// member of the destroyed object.
TWinSockVSmtpClient::~TWinSockVSmtpClient()
{
    *alive_ = false;
    timer_->SetEnabled(false);
    socket_->Close();
}

// Every per-dialogue field is reset here, so a second Send starts clean. Host and Port are copied
// to the socket at this moment, so changes made later affect only the next dialogue.
bool TWinSockVSmtpClient::Send()
{
    if (active_ || connected_)
        return false;
    state_ = kSmtpGreeting;
    failedState_ = 0;
    retryCount_ = 0;
    recipientIndex_ = 0;
    accepted_ = false;
    buffer_.clear();
    active_ = true;
    socket_->Host = Host;
    socket_->Port = Port;
    socket_->Connect();
    return true;
}

// From here on the greeting's wait counts against kMaxLateReplies like any other reply.
void TWinSockVSmtpClient::SocketConnect()
{
    connected_ = true;
    // The server speaks first; its greeting is waited for like any reply.
    timer_->SetEnabled(true);
}

// The error code is ignored. The state reached is what OnError reports.
void TWinSockVSmtpClient::SocketError()
{
    if (!active_)
        return;
    Fail();
    Finish();
}

// A close after the 250 for the message, as during QUIT, ends in OnComplete, because failedState_
// stays 0.
void TWinSockVSmtpClient::SocketClose()
{
    if (!active_)
        return;
    // Once the message was accepted the mail is on its way, whatever the
    // QUIT exchange; before that a close loses the mail.
    if (!accepted_)
        failedState_ = state_;
    state_ = kSmtpEnd;
    Finish();
}

// The flag is copied to a local shared_ptr because TakeReply can reach Finish, whose handler may
// destroy this object. The copy keeps the bool readable, and the short-circuit stops the loop
// before active_ is read. Incomplete text stays in buffer_ for the next read.
void TWinSockVSmtpClient::HandleReply()
{
    if (!active_)
        return;
    buffer_ += socket_->ReadText();
    std::shared_ptr<bool> alive = alive_;
    while (*alive && active_ && state_ != kSmtpEnd) {
        const std::size_t n = CompleteReplyLength(buffer_);
        if (n == 0)
            return;
        const std::string text = buffer_.substr(0, n);
        buffer_.erase(0, n);
        TakeReply(text);
    }
}

// The timer stops on any complete reply and is restarted by the command that DoStep sends. Only
// the first line's code decides the outcome. An empty reply gives code -1, which matches no state.
void TWinSockVSmtpClient::TakeReply(const std::string& text)
{
    timer_->SetEnabled(false);
    reply_.Parse(text);
    const int code = reply_.Count() > 0 ? reply_.Items(0).Code : -1;
    // CRAM-MD5 inserts the AUTH step between the greeting exchange and MAIL FROM. Any other
    // AuthType skips it.
    const unsigned char afterHello = AuthType == kSmtpAuthCramMd5 ? kSmtpAuth : kSmtpMail;
    unsigned char next = 0;   // 0: the reply is wrong for this state
    switch (state_) {
    case kSmtpGreeting:
        next = code == 220 ? kSmtpEhlo : 0;
        break;
    case kSmtpEhlo:
        // Any refusal of EHLO, whatever its code, falls back to HELO rather than failing.
        next = code == 250 ? afterHello : static_cast<unsigned char>(kSmtpHelo);
        break;
    case kSmtpHelo:
        next = code == 250 ? afterHello : 0;
        break;
    case kSmtpAuth:
        if (code == 334) {
            challenge_ = Base64Decode(reply_.Items(0).Text);
            next = kSmtpAuthAnswer;
        }
        break;
    case kSmtpAuthAnswer:
        next = code == 235 ? kSmtpMail : 0;
        break;
    case kSmtpMail:
        next = code == 250 ? kSmtpRcpt : 0;
        break;
    case kSmtpRcpt:
        if (code == 250) {
            ++recipientIndex_;
            // With two recipients, the first 250 makes the index 1, which is below 2, so RCPT is
            // sent again. The second makes it 2, and DATA follows.
            next = recipientIndex_ < static_cast<int>(Recipients.All().size()) ? kSmtpRcpt : kSmtpData;
        }
        break;
    case kSmtpData:
        next = code == 354 ? kSmtpMessage : 0;
        break;
    case kSmtpMessage:
        if (code == 250) {
            accepted_ = true;
            next = kSmtpQuit;
        }
        break;
    case kSmtpQuit:
        next = code == 221 ? kSmtpEnd : 0;
        break;
    default:
        return;
    }
    // After Fail the state is kSmtpEnd, so the DoStep below reaches its default branch and calls
    // Finish. A wrong reply therefore ends the dialogue at once.
    if (next == 0)
        Fail();
    else
        state_ = next;
    DoStep();
}

// Sends the command for the state that has just been entered. The greeting state sends nothing
// because the server speaks first.
void TWinSockVSmtpClient::DoStep()
{
    switch (state_) {
    case kSmtpGreeting:
        break;
    case kSmtpEhlo:
        SendCommand("EHLO localhost");
        break;
    case kSmtpHelo:
        SendCommand("HELO localhost");
        break;
    case kSmtpAuth:
        SendCommand("AUTH CRAM-MD5");
        break;
    case kSmtpAuthAnswer:
        // The CRAM-MD5 answer is the user name, a blank and the hex HMAC-MD5 of the decoded
        // challenge keyed with Password, all Base64-encoded.
        SendCommand(Base64Encode(User + " " + HmacMd5Hex(Password, challenge_)));
        break;
    case kSmtpMail:
        SendCommand("MAIL FROM:<" + WithoutLineBreaks(From.Address) + ">");
        break;
    case kSmtpRcpt:
        // With no recipients, MAIL FROM has already been accepted, so the dialogue fails in the
        // RCPT state without sending anything more.
        if (Recipients.All().empty()) {
            Fail();
            Finish();
            break;
        }
        SendCommand("RCPT TO:<" + WithoutLineBreaks(Recipients.All()[static_cast<std::size_t>(recipientIndex_)]->Address) +
                    ">");
        break;
    case kSmtpData:
        SendCommand("DATA");
        break;
    case kSmtpMessage:
        // The message is sent as built, without SendCommand's CRLF, because BuildMessage already
        // ends it with the closing line.
        socket_->Send(BuildMessage());
        timer_->SetEnabled(true);
        break;
    case kSmtpQuit:
        SendCommand("QUIT");
        break;
    default:
        Finish();
        break;
    }
}

void TWinSockVSmtpClient::SendCommand(const std::string& command)
{
    socket_->Send(command + "\r\n");
    timer_->SetEnabled(true);
}

// Fail only records the failure and moves to kSmtpEnd. The caller must still run Finish, directly
// or through DoStep, for the event to be raised.
void TWinSockVSmtpClient::Fail()
{
    // Once the server accepted the message the mail is on its way: a QUIT
    // that is refused, breaks or times out does not undo that, and calling
    // it a failure would make the user send the mail again.
    if (!accepted_)
        failedState_ = state_;
    state_ = kSmtpEnd;
}

// All state is reset before the event is raised, so a handler may call Send again or destroy the
// client. Nothing is touched after the call.
void TWinSockVSmtpClient::Finish()
{
    state_ = kSmtpEnd;
    timer_->SetEnabled(false);
    socket_->Close();
    connected_ = false;
    active_ = false;
    buffer_.clear();
    if (failedState_ != 0) {
        if (OnError)
            OnError(*this, failedState_);
    } else if (OnComplete) {
        OnComplete(*this);
    }
}

// The retry count is never reset within a dialogue. With kMaxLateReplies 3, the third late tick
// anywhere in the dialogue ends it.
void TWinSockVSmtpClient::ReplyTimeout()
{
    if (!active_) {
        timer_->SetEnabled(false);
        return;
    }
    // The command is not sent again (the server may still be working on
    // it); the timer goes on ticking until the reply or the last tick.
    ++retryCount_;
    if (retryCount_ >= kMaxLateReplies) {
        Fail();
        Finish();
    }
}

// The weekday index depends on GetDayOfWeek counting from 1. The % 7 and % 12 keep out-of-range
// values inside the name tables.
std::string TWinSockVSmtpClient::DateText(const platform::TLocalTime& t)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const TDateTimeCtrl date(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    const int dow = date.GetDayOfWeek();
    char text[64];
    std::snprintf(text, sizeof text, "%s,%2d %s %04d %02d:%02d:%02d", days[(dow - 1) % 7], t.Day,
                  months[(t.Month - 1) % 12], t.Year, t.Hour, t.Minute, t.Second);
    return text;
}

// For -330 the sign is '-', m is 330, the hours are 5 and the minutes are 30, giving "-0530". The
// % 100 keeps the hour field at two digits.
std::string TWinSockVSmtpClient::ZoneText(int utcOffsetMinutes)
{
    const char sign = utcOffsetMinutes < 0 ? '-' : '+';
    const int m = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d%02d", sign, m / 60 % 100, m % 60);
    return text;
}

std::string TWinSockVSmtpClient::MessageId(const platform::TLocalTime& t) const
{
    // The serial and the random engine are function statics, so they are shared by every client.
    // The serial makes two IDs differ even within one millisecond.
    static unsigned serial = 0;
    static std::mt19937 engine{std::random_device{}()};
    std::string from = WithoutLineBreaks(From.Address);
    const std::size_t at = from.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : from.substr(at + 1);
    for (char c : domain) {
        if (c == '>' || c == '<' || c == ' ' || c == '\t') {
            domain.clear();
            break;
        }
    }
    if (domain.empty())
        domain = "localhost";
    char local[96];
    std::snprintf(local, sizeof local, "%04d%02d%02d%02d%02d%02d%03d.%08x.%u", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second, t.Millisecond, static_cast<unsigned>(engine()), ++serial);
    return std::string(local) + "@" + domain;
}

// Bcc recipients get RCPT commands but never appear in a header. The To and Cc lines are left out
// when their lists are empty.
std::string TWinSockVSmtpClient::BuildMessage() const
{
    const platform::TLocalTime now = platform::Now();
    std::string m;
    m += "Date: " + DateText(now) + " " + ZoneText(now.UtcOffsetMinutes) + "\r\n";
    m += "From: " + WithoutLineBreaks(From.Name) + " <" + WithoutLineBreaks(From.Address) + ">\r\n";
    if (!Recipients.ToList().empty())
        m += "To: " + AddressList(Recipients.ToList()) + "\r\n";
    if (!Recipients.CcList().empty())
        m += "Cc: " + AddressList(Recipients.CcList()) + "\r\n";
    m += "Subject: " + WithoutLineBreaks(Subject) + "\r\n";
    m += "Content-Type: text/plain; charset=ISO-2022-JP\r\n";
    m += "Message-id:<" + MessageId(now) + ">\r\n";
    m += "\r\n";
    // The body is converted from Shift_JIS to ISO-2022-JP to match the Content-Type line above.
    m += EncodeJis(Body);
    m += ".\r\n";
    return m;
}
