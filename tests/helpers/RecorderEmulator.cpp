/*
 * Emulates a recorder's web interface on a loopback QTcpServer, handling one request per
 * connection and answering in HTTP/1.0. Impl holds all state. Each accepted socket gets a
 * TEmuConnection that buffers bytes until the head and the counted body are in; Complete then
 * records the request, checks authentication, runs the first matching hook and fault rule, and
 * answers from Page. Page builds the frame, list and entry pages for the chosen generation from
 * Entries and Options. Selecting an entry with a GET, then posting entry.htm or requesting
 * delete.htm, changes Entries. Tests steer the emulator through the public setters and read back
 * requests, counts and held requests.
 */
#include "helpers/RecorderEmulator.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace testhelpers {

// Sent only for the Busy fault, and with a 200 status rather than an error.
const char* const kEmuBusyPage =
    "<html><head><title>RD</title></head><body>\r\n"
    "<p>ただいま処理中です。しばらくしてからもう一度操作してください。</p>\r\n"
    "</body></html>\r\n";

namespace {

std::string ToStd(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<size_t>(bytes.size())); }
QByteArray ToBytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// The scan restarts after the inserted text, so a replacement that contains from cannot loop; an
// empty from returns the text unchanged.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// Removes only space characters, so captions such as "1 X" and "1X" compare equal.
std::string RemoveBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string Md5Hex(const std::string& text)
{
    return ToStd(QCryptographicHash::hash(ToBytes(text), QCryptographicHash::Md5).toHex());
}

// Pads with one zero below two characters: 5 gives "05" and 12 stays "12"; "-5" and "123" pass
// through as they are.
std::string Two(int n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// The repeat code of a posted date field and the name the list shows for it.
std::string RepeatName(const std::string& code)
{
    static const std::map<std::string, std::string> names = {
        {"1", "毎日曜日"}, {"2", "毎月曜日"}, {"3", "毎火曜日"}, {"4", "毎水曜日"},
        {"5", "毎木曜日"}, {"6", "毎金曜日"}, {"7", "毎土曜日"}, {"11", "毎日"},
        {"8", "毎月～木"}, {"9", "毎月～金"}, {"10", "毎月～土"},
    };
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

const TEmuOption* FindValue(const std::vector<TEmuOption>& list, const std::string& value)
{
    for (const auto& o : list)
        if (o.Value == value)
            return &o;
    return nullptr;
}

const TEmuOption* FindCaption(const std::vector<TEmuOption>& list, const std::string& caption)
{
    for (const auto& o : list)
        if (o.Caption == caption)
            return &o;
    return nullptr;
}

// A value that is not in the list falls back to position 0, so the first option reads as current.
int PositionOfValue(const std::vector<TEmuOption>& list, const std::string& value)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Value == value)
            return static_cast<int>(i);
    return 0;
}

// Returns the first field with that name; later duplicates are ignored.
std::string FormField(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name,
                      const std::string& def = std::string())
{
    for (const auto& f : form)
        if (f.first == name)
            return f.second;
    return def;
}

bool HasFormField(const std::vector<std::pair<std::string, std::string>>& form, const std::string& name)
{
    for (const auto& f : form)
        if (f.first == name)
            return true;
    return false;
}

// Splits on every '&' and on the first '=' of each piece, decoding only the value. "a=1&&b" gives
// (a, 1), an empty name with an empty value, and an empty name with value b.
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (text.empty())
        return fields;
    size_t start = 0;
    while (true) {
        size_t amp = text.find('&', start);
        std::string piece = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = piece.find('=');
        if (eq == std::string::npos)
            fields.emplace_back(std::string(), TRecorderEmulator::UrlDecode(piece));
        else
            fields.emplace_back(piece.substr(0, eq), TRecorderEmulator::UrlDecode(piece.substr(eq + 1)));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return fields;
}

// The parameters of an Authorization line after its scheme word.
std::map<std::string, std::string> ParseAuthParams(const std::string& text)
{
    std::map<std::string, std::string> params;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
        size_t eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        std::string name = text.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                close = text.size();
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t end = text.find(',', i);
            if (end == std::string::npos)
                end = text.size();
            value = text.substr(i, end - i);
            i = end;
        }
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        params[name] = value;
    }
    return params;
}

// The options every new emulator starts with; tests change them through the reference Options()
// returns.
TEmuOptions DefaultOptions()
{
    TEmuOptions o;
    o.Genre = {{"1", "映画"}, {"2", "音楽"}, {"3", "ドラマ"}, {"4", "アニメ"}, {"5", "スポーツ"},
               {"6", "教養"}, {"7", "劇場"}, {"8", "趣味"}, {"9", "バラエティ"}, {"0", "その他"}};
    o.Channel = {{"1", "1 NHK総合"}, {"3", "3 NHK教育"}, {"4", "4 日本テレビ"},
                 {"101", "BS 101"}, {"201", "L1"}, {"SP300", "SP300"}};
    o.Rate = {{"0", "SP 4.4/4.6"}, {"1", "LP 2.0/2.2"}, {"20", "MN 5.0"}, {"41", "MN 9.2"}};
    o.Audio = {{"0", "M1"}, {"1", "M2"}, {"2", "PCM"}};
    o.Media = {{"0", "HDD"}, {"1", "DVD"}};
    o.Dvdr = {{"0", "切"}, {"1", "主音声"}, {"2", "副音声"}};
    o.Aspect = {{"0", "4:3固定"}, {"1", "16:9固定"}};
    o.ChapterMultiVoice = {{"0", "切"}, {"1", "入"}};
    o.LineVoice = {{"0", "ステレオ"}, {"1", "L"}, {"2", "R"}, {"3", "主+副"}};
    o.DvdChapter = {{"0", "切"}, {"5", "5分"}, {"10", "10分"}, {"15", "15分"}};
    o.Folder = {{"0", "ルート"}, {"1", "ドラマ"}};
    o.DvdFolder = {{"100", "DVDルート"}};
    o.Encoder = {{"1", "R1"}, {"2", "R2"}};
    o.BcMedia = {{"0", "地上アナログ"}, {"10", "BSデジタル"}, {"12", "地上デジタル"}};
    o.Uva = {{"1", "1 NHK"}, {"4", "4 日テレ"}};
    o.Uvd = {{"011", "011 NHK"}, {"041", "041 日テレ"}};
    o.Bsd = {{"101", "BS1"}, {"103", "BSハイビジョン"}};
    o.L1 = {{"L1", "L1"}};
    o.RecPriority = {{"0", "最優先"}, {"1", "優先"}, {"2", "ふつう"}, {"3", "非優先"}};
    o.MagicChapter = {{"0", "切"}, {"1", "入"}};
    o.MuteChapter = {{"0", "切"}, {"1", "入"}};
    o.CmChapter = {{"0", "切"}, {"1", "入"}};
    o.TitleLink = {{"0", "切"}, {"1", "入"}};
    return o;
}

}  // namespace

std::string TEmuRequest::Field(const std::string& name) const { return FormField(Form, name); }
bool TEmuRequest::HasField(const std::string& name) const { return HasFormField(Form, name); }

// Times counts the matches left; a rule with none left is skipped.
struct TEmuRule {
    TEmuFault Fault;
    std::string PathPart;
    int Times;
    int DelayMs;
};

// Number never repeats, so timers and held requests find their connection by number instead of
// keeping a pointer that Drop could leave dangling.
struct TEmuConnection {
    QPointer<QTcpSocket> Socket;
    int Number = 0;
    QByteArray Buffer;
    bool HeadDone = false;
    bool Handled = false;
    // HeadSize includes the blank line. ContentLength stays 0 when there is no Content-Length
    // header.
    int HeadSize = 0;
    int ContentLength = 0;
    TEmuRequest Request;
    // Parented to the socket, so it is deleted along with it.
    QTimer* TrailerTimer = nullptr;
};

struct TRecorderEmulator::Impl {
    TEmuGeneration Generation;
    std::unique_ptr<QTcpServer> Server;
    int Port = 0;
    // PageId is the number inside the /program/ and /reserve/ page paths; a request under any
    // other number gets 404.
    int PageId = 4321;
    TEmuAuth Auth = TEmuAuth::None;
    std::string User, Password;
    std::string Realm = "RD-Recorder";
    // The nonce stays the same unless StaleOnRefusal makes Challenge replace it.
    std::string Nonce = "5a6d1c0e9b7f4e21";
    bool StaleOnRefusal = false;
    int NonceSerial = 0;
    std::vector<TEmuEntry> Entries;
    int NextId = 1001;
    // For X5 and H1, Selection is a list position, and the entry count means a new entry. For XD91
    // it is an entry Id, and 0 means a new entry. In both, -1 means nothing is selected.
    int Selection = -1;
    TEmuOptions Options = DefaultOptions();
    int BlankRows = 2;
    bool LfOnly = false;
    bool MissingMarkers = false;
    std::vector<TEmuRule> Rules;
    std::vector<std::pair<std::string, std::function<void()>>> Hooks;
    std::vector<TEmuRequest> Requests;
    std::vector<std::unique_ptr<TEmuConnection>> Connections;
    int ConnectionCount = 0;
    // Held requests by connection number (numbers are never reused).
    std::vector<std::pair<int, TEmuRequest>> Held;
    TRecorderEmulator* Owner = nullptr;

    // Each socket is unhooked before it is aborted and deleted, so no disconnected signal reaches
    // Drop while Impl is being destroyed.
    ~Impl()
    {
        for (auto& c : Connections) {
            if (c->Socket) {
                QObject::disconnect(c->Socket, nullptr, nullptr, nullptr);
                c->Socket->abort();
                delete c->Socket.data();
            }
        }
        Connections.clear();
        if (Server) {
            QObject::disconnect(Server.get(), nullptr, nullptr, nullptr);
            Server->close();
        }
    }

    // The first call uses port 0, so the system chooses. Later calls reuse the stored Port, which
    // is how SetRefusing(false) listens on the same port again.
    bool Listen()
    {
        if (!Server) {
            Server = std::make_unique<QTcpServer>();
            QObject::connect(Server.get(), &QTcpServer::newConnection, Server.get(), [this] { Accept(); });
        }
        if (Server->isListening())
            return true;
        if (!Server->listen(QHostAddress::LocalHost, static_cast<quint16>(Port)))
            return false;
        Port = Server->serverPort();
        return true;
    }

    void Accept()
    {
        // Takes every pending connection, and reads right away any data that arrived before
        // readyRead was connected.
        while (QTcpSocket* s = Server->nextPendingConnection()) {
            auto c = std::make_unique<TEmuConnection>();
            c->Socket = s;
            c->Number = ++ConnectionCount;
            TEmuConnection* raw = c.get();
            Connections.push_back(std::move(c));
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, raw] { Read(raw); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [this, raw] { Drop(raw); });
            if (s->bytesAvailable() > 0)
                Read(raw);
        }
    }

    // The open connection of that number, nullptr once it has gone.
    TEmuConnection* Find(int number) const
    {
        for (const auto& p : Connections)
            if (p->Number == number)
                return p.get();
        return nullptr;
    }

    // The socket is deleted later rather than now because Drop runs from that socket's own
    // disconnected signal; keep owns the connection until this function returns.
    void Drop(TEmuConnection* c)
    {
        auto it = std::find_if(Connections.begin(), Connections.end(),
                               [c](const std::unique_ptr<TEmuConnection>& p) { return p.get() == c; });
        if (it == Connections.end())
            return;
        if (c->Socket)
            c->Socket->deleteLater();
        std::unique_ptr<TEmuConnection> keep = std::move(*it);
        Connections.erase(it);
        // Timers belong to the socket and go with it.
    }

    // Bytes that arrive after Handled is set are still buffered but otherwise ignored.
    void Read(TEmuConnection* c)
    {
        if (!c->Socket)
            return;
        c->Buffer.append(c->Socket->readAll());
        if (c->Handled)
            return;
        if (!c->HeadDone) {
            // Example: 120 bytes before the blank line give HeadSize 124, and the body starts at
            // that offset.
            int end = c->Buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            c->HeadDone = true;
            c->HeadSize = end + 4;
            ParseHead(c, ToStd(c->Buffer.left(end)));
        }
        int have = c->Buffer.size() - c->HeadSize;
        if (have < c->ContentLength)
            return;
        // Example: for a POST with Content-Length 10, 10 to 13 body bytes start a 300 ms timer,
        // and 14 complete at once. The timer completes the request anyway if the trailer never
        // comes.
        if (c->Request.Method == "POST" && c->ContentLength > 0) {
            // The client sends CR LF CR LF after the counted body; read them
            // before answering so that closing never meets unread data.
            if (have < c->ContentLength + 4) {
                if (!c->TrailerTimer) {
                    c->TrailerTimer = new QTimer(c->Socket);
                    c->TrailerTimer->setSingleShot(true);
                    const int number = c->Number;
                    QObject::connect(c->TrailerTimer, &QTimer::timeout, c->Socket, [this, number] {
                        // The connection is looked up by number because it may have been dropped
                        // before the timer fires.
                        if (TEmuConnection* open = Find(number))
                            Complete(open);
                    });
                    c->TrailerTimer->start(300);
                }
                return;
            }
        }
        Complete(c);
    }

    // The method is the text before the first space, and the target the text between the first and
    // the last space, so a request line without a version gets an empty target and path.
    void ParseHead(TEmuConnection* c, const std::string& head)
    {
        TEmuRequest& r = c->Request;
        r.Connection = c->Number;
        std::vector<std::string> lines;
        size_t start = 0;
        while (true) {
            size_t e = head.find("\r\n", start);
            lines.push_back(head.substr(start, e == std::string::npos ? std::string::npos : e - start));
            if (e == std::string::npos)
                break;
            start = e + 2;
        }
        const std::string& first = lines.front();
        size_t sp1 = first.find(' ');
        size_t sp2 = first.rfind(' ');
        r.Method = first.substr(0, sp1);
        if (sp1 != std::string::npos && sp2 > sp1)
            r.Target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = r.Target.find('?');
        r.Path = r.Target.substr(0, q);
        r.Query = q == std::string::npos ? std::string() : r.Target.substr(q + 1);
        for (size_t i = 1; i < lines.size(); ++i) {
            r.Head.push_back(lines[i]);
            if (StartsWithNoCase(lines[i], "Content-Length:"))
                c->ContentLength = std::atoi(lines[i].c_str() + 15);
            if (StartsWithNoCase(lines[i], "Authorization:")) {
                // Keeps what follows "Authorization:" with leading spaces removed, so the value
                // starts with the scheme word.
                std::string v = lines[i].substr(14);
                while (!v.empty() && v[0] == ' ')
                    v.erase(0, 1);
                r.Authorization = v;
            }
        }
    }

    // Every completed request is recorded before it is answered, challenged or not. A challenged
    // one gets the 401 and skips OnRequest, the hooks and the fault rules.
    void Complete(TEmuConnection* c)
    {
        if (c->Handled || !c->Socket)
            return;
        c->Handled = true;
        if (c->TrailerTimer)
            c->TrailerTimer->stop();
        TEmuRequest& r = c->Request;
        std::string rest = ToStd(c->Buffer.mid(c->HeadSize));
        r.Body = rest.substr(0, static_cast<size_t>(c->ContentLength));
        // Trailer holds whatever follows the counted body, such as the extra CR LF CR LF.
        r.Trailer = rest.substr(std::min(rest.size(), static_cast<size_t>(c->ContentLength)));
        if (r.Method == "POST")
            r.Form = ParseForm(r.Body);
        r.Challenged = !Authorized(r);
        Requests.push_back(r);
        if (r.Challenged) {
            Write(c, Challenge(r));
            return;
        }
        if (Owner->OnRequest)
            Owner->OnRequest(r);
        // Only the first hook whose text occurs in the target runs. It is erased before its action
        // runs and the loop stops, so each hook fires once and hooks the action adds do not
        // disturb the loop.
        for (auto it = Hooks.begin(); it != Hooks.end(); ++it) {
            if (r.Target.find(it->first) != std::string::npos) {
                std::function<void()> action = std::move(it->second);
                Hooks.erase(it);
                action();
                break;
            }
        }
        const TEmuRule* rule = nullptr;
        // The first rule that has matches left and whose text occurs in the target loses one match
        // and is copied into taken.
        TEmuRule taken{};
        for (auto& x : Rules) {
            if (x.Times > 0 && r.Target.find(x.PathPart) != std::string::npos) {
                --x.Times;
                taken = x;
                rule = &taken;
                break;
            }
        }
        if (!rule) {
            Write(c, Answer(r));
            return;
        }
        switch (rule->Fault) {
        case TEmuFault::Reset: {
            // Answer still runs, so the request's effect on Entries happens. The zero linger then
            // makes abort send a reset instead of closing normally.
            Answer(r);  // the recorder did receive it
            int fd = static_cast<int>(c->Socket->socketDescriptor());
            if (fd >= 0) {
                linger lg{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            }
            c->Socket->abort();
            break;
        }
        // Nothing is written and the connection stays open until the client gives up or the test
        // ends.
        case TEmuFault::Silent:
            break;
        // The page is computed only when the delay ends, so changes made meanwhile show in it;
        // nothing is sent if the client has gone.
        case TEmuFault::Slow: {
            const int number = c->Number;
            TEmuRequest copy = r;
            QTimer::singleShot(rule->DelayMs, c->Socket, [this, number, copy] {
                if (TEmuConnection* open = Find(number))
                    Write(open, Answer(copy));
            });
            break;
        }
        // Kept unanswered until ReleaseHeld answers it.
        case TEmuFault::Held:
            Held.emplace_back(c->Number, r);
            break;
        // Closes without writing any answer.
        case TEmuFault::CloseEmpty:
            c->Socket->disconnectFromHost();
            break;
        // Answer is not run, so a busy request leaves Entries and Selection unchanged.
        case TEmuFault::Busy:
            Write(c, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" +
                         (LfOnly ? ReplaceAll(kEmuBusyPage, "\r\n", "\n") : std::string(kEmuBusyPage)));
            break;
        }
    }

    // Every answer closes the connection once it is written.
    void Write(TEmuConnection* c, const std::string& response)
    {
        if (!c->Socket)
            return;
        c->Socket->write(ToBytes(response));
        c->Socket->disconnectFromHost();
    }

    bool Authorized(const TEmuRequest& r) const
    {
        if (Auth == TEmuAuth::None)
            return true;
        // Negotiate can never succeed here, so every request under it gets the 401.
        if (Auth == TEmuAuth::Negotiate)
            return false;
        // Basic needs the exact header text, down to the case of the scheme word.
        if (Auth == TEmuAuth::Basic) {
            std::string expect = "Basic " + ToStd(ToBytes(User + ":" + Password).toBase64());
            return r.Authorization == expect;
        }
        if (!StartsWithNoCase(r.Authorization, "Digest "))
            return false;
        auto p = ParseAuthParams(r.Authorization.substr(7));
        // The uri parameter must equal the request target exactly, query included.
        if (p["username"] != User || p["realm"] != Realm || p["nonce"] != Nonce || p["uri"] != r.Target)
            return false;
        std::string ha1 = Md5Hex(User + ":" + Realm + ":" + Password);
        std::string ha2 = Md5Hex(r.Method + ":" + p["uri"]);
        // The Digest response with qop: MD5 of HA1, nonce, nc, cnonce, qop and HA2 joined by
        // colons. A parameter that is absent joins as empty text.
        std::string expect = Md5Hex(ha1 + ":" + Nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":" + p["qop"] + ":" + ha2);
        return p["response"] == expect;
    }

    // The 401 answer to a request that was not authorized.
    std::string Challenge(const TEmuRequest& r)
    {
        std::string line;
        if (Auth == TEmuAuth::Basic) {
            line = "WWW-Authenticate: Basic realm=\"" + Realm + "\"";
        } else if (Auth == TEmuAuth::Negotiate) {
            line = "WWW-Authenticate: Negotiate";
        } else {
            // Only a refused Digest attempt gets a fresh nonce and stale=true under
            // StaleOnRefusal; a first request without credentials does not. The serial makes each
            // new nonce different.
            const bool stale = StaleOnRefusal && StartsWithNoCase(r.Authorization, "Digest ");
            if (stale)
                Nonce = "5a6d1c0e9b7f4e" + std::to_string(++NonceSerial);
            line = "WWW-Authenticate: Digest realm=\"" + Realm + "\", nonce=\"" + Nonce +
                   "\", algorithm=MD5, qop=\"auth\"" + (stale ? ", stale=true" : "");
        }
        return "HTTP/1.0 401 Unauthorized\r\n" + line + "\r\nContent-Type: text/html\r\n\r\n<html>401</html>\r\n";
    }

    // LfOnly turns every CR LF in the body into LF; the status and header lines keep CR LF.
    std::string Answer(const TEmuRequest& r)
    {
        bool found = true;
        std::string body = Page(r, found);
        if (LfOnly)
            body = ReplaceAll(body, "\r\n", "\n");
        std::string status = found ? "HTTP/1.0 200 OK" : "HTTP/1.0 404 Not Found";
        return status + "\r\nContent-Type: text/html\r\n\r\n" + body;
    }

    // --- pages ---

    std::string Prefix(const char* folder) const { return std::string("/") + folder + "/" + std::to_string(PageId) + "/"; }

    // Matches only the path, never the query. X5 and H1 use the program frame and the b_proginfo
    // and proginfo pages, XD91 the reserve pages, and every generation gets /reserve/b_rsv.htm,
    // the list, the delete page and POSTs to entry.htm. Anything else gets 404.
    std::string Page(const TEmuRequest& r, bool& found)
    {
        bool xd = Generation == TEmuGeneration::XD91;
        if (r.Path == "/program/b_prgrm.htm" && !xd)
            return FrameX5();
        if (r.Path == "/reserve/b_rsv.htm")
            return FrameXd91();
        if (r.Path == Prefix("program") + "program.htm")
            return xd ? ListXd91() : ListX5();
        if (r.Path == Prefix("program") + "entry.htm" && r.Method == "POST")
            return PostEntry(r);
        if (r.Path == Prefix("program") + "delete.htm")
            return Delete();
        if (!xd) {
            if (r.Path == Prefix("program") + "b_proginfo.htm") {
                // The query is a list position, and the entry count itself is allowed: with 3
                // entries, "3" selects a new entry and "4" clears the selection.
                int n = r.Query.empty() ? -1 : std::atoi(r.Query.c_str());
                Selection = n >= 0 && n <= static_cast<int>(Entries.size()) ? n : -1;
                return "<html><body>selected</body></html>\r\n";
            }
            if (r.Path == Prefix("program") + "proginfo.htm")
                return EntryX5();
        } else {
            if (r.Path == Prefix("reserve") + "b_rsvinfo.htm") {
                SelectById(r.Query);
                return "<html><body>selected</body></html>\r\n";
            }
            if (r.Path == Prefix("reserve") + "rsvinfo.htm") {
                SelectById(r.Query);
                return EntryXd91();
            }
        }
        found = false;
        return "<html><body>Not Found</body></html>\r\n";
    }

    // Id 0 selects a new entry and the Id of an existing entry selects that entry; an empty or
    // unknown query leaves nothing selected.
    void SelectById(const std::string& query)
    {
        int id = query.empty() ? -1 : std::atoi(query.c_str());
        Selection = -1;
        if (id == 0)
            Selection = 0;
        for (const auto& e : Entries)
            if (e.Id == id && id != 0)
                Selection = id;
    }

    // The selected entry, nullptr for a new one or none.
    TEmuEntry* Selected()
    {
        // XD91 finds the entry by Id; the other generations find it by list position.
        if (Generation == TEmuGeneration::XD91) {
            for (auto& e : Entries)
                if (Selection > 0 && e.Id == Selection)
                    return &e;
            return nullptr;
        }
        if (Selection >= 0 && Selection < static_cast<int>(Entries.size()))
            return &Entries[static_cast<size_t>(Selection)];
        return nullptr;
    }

    bool SelectionIsNew() const
    {
        if (Generation == TEmuGeneration::XD91)
            return Selection == 0;
        return Selection == static_cast<int>(Entries.size());
    }

    // With MissingMarkers on, the first text of each pair is replaced by the second, so the page
    // loses that exact text; with it off, pages go out unchanged.
    std::string Broken(std::string page, const std::vector<std::pair<std::string, std::string>>& breaks) const
    {
        if (!MissingMarkers)
            return page;
        for (const auto& b : breaks)
            page = ReplaceAll(page, b.first, b.second);
        return page;
    }

    std::string FrameX5() const
    {
        std::string page =
            "<html>\r\n<head><title>RD</title></head>\r\n"
            "<frameset rows=\"60,*\" border=\"0\">\r\n"
            "<frame src=\"/program/menu.htm\" name=\"menu\" scrolling=\"no\">\r\n"
            "<frameset cols=\"*\" id=\"sub\">\r\n"
            "<frame src=\"/program/" + std::to_string(PageId) + "/program.htm\" name=\"main\">\r\n"
            "</frameset>\r\n</frameset>\r\n</html>\r\n";
        return Broken(page, {{"<frame src=\"/program/" + std::to_string(PageId), "<frame name=\"x\" src=\"/program/"}});
    }

    std::string FrameXd91() const
    {
        std::string page =
            "<html>\r\n<frameset rows=\"60,*\">\r\n"
            "<frame src=\"/reserve/menu.htm\" name=\"menu\">\r\n"
            "<frame src=\"/reserve/" + std::to_string(PageId) + "/reserve.htm\" name=\"main\">\r\n"
            "</frameset>\r\n</html>\r\n";
        return Broken(page, {{"<frame src=", "<frame name=\"x\" src="}});
    }

    // Row numbers up to 9 are bare; from 10 on, the last two digits are shown padded, so 10 gives
    // "10", 100 gives "00" and 105 gives "05".
    static std::string RowNumber(int n) { return n < 10 ? std::to_string(n) : Two(n % 100); }

    std::string ListX5() const
    {
        bool h1 = Generation == TEmuGeneration::H1;
        std::string page = "<html><body>\r\n<table border=\"0\">\r\n";
        // BlankRows extra rows follow the entries, drawn with dashes and an off check. Their links
        // point at the positions past the last entry, the first of which selects a new entry.
        int rows = static_cast<int>(Entries.size()) + BlankRows;
        for (int i = 0; i < rows; ++i) {
            bool blank = i >= static_cast<int>(Entries.size());
            TEmuEntry empty;
            const TEmuEntry& e = blank ? empty : Entries[static_cast<size_t>(i)];
            std::string time = blank ? "--:--" : Two(e.StartHour) + ":" + Two(e.StartMinute) + "-" +
                                                     Two(e.EndHour) + ":" + Two(e.EndMinute);
            std::string channel = blank ? "---" : e.Channel;
            page += "<tr><td valign=\"middle\" width=\"18\" class=\"text\">" + RowNumber(i + 1) + "</td>";
            page += std::string("<td><img src=\"/img/parts/check_") + (!blank && e.Exec ? "on" : "off") + ".gif\"></td>";
            std::string link = "<a href=\"b_proginfo.htm?" + std::to_string(i) + "\" target=\"_top\">";
            // H1 rows use capital A tags, leave out the encoder image, and show the encoder number
            // where X5 shows the audio caption.
            if (!h1) {
                page += "<td class=\"text\">" + link + (blank ? "" : e.Title) + "</a></td>";
                page += "<td><img src=\"/img/act_R" + std::to_string(blank ? 1 : e.EncoderNo) + ".gif\"></td>";
                page += "<td class=\"text\"><b>" + channel + "</b></td>";
            } else {
                page += "<TD class=\"text\">" + ReplaceAll(link, "<a ", "<A ") + (blank ? "" : e.Title) + "</A></TD>";
                page += "<TD class=\"text\">" + channel + "</td>";
            }
            page += "<td class=\"text\">" + (blank ? std::string("--") : e.Date) + "</td>";
            page += "<td class=\"text\">" + time + "</td>";
            page += "<td class=\"text\">" + (blank ? std::string() : e.Media) + "</td>";
            page += "<td class=\"text\">" + (blank ? std::string() : e.Rate) + "</td>";
            if (!h1)
                page += "<td class=\"text\">" + (blank ? std::string() : e.Audio) + "</td>";
            else
                page += "<td class=\"text\">" + (blank ? std::string() : std::to_string(e.EncoderNo)) + "</td>";
            page += "</tr>\r\n";
        }
        page += "</table>\r\n</body></html>\r\n";
        return Broken(page, {{"valign=\"middle\" width=\"18\"", "valign=\"middle\" width=\"20\""}});
    }

    std::string ListXd91() const
    {
        std::string page = "<html><body>\r\n<DIV ID=\"DrawArea\">\r\n<script>\r\n";
        // Each entry becomes one script line of c1 to c17 assignments at its index: Id, exec flag,
        // title, encoder, channel, date, start, end, eight filler values and priority.
        for (size_t i = 0; i < Entries.size(); ++i) {
            const TEmuEntry& e = Entries[i];
            std::string k = "[" + std::to_string(i) + "]=\"";
            page += "c1" + k + std::to_string(e.Id) + "\";";
            page += "c2" + k + (e.Exec ? "1" : "0") + "\";";
            page += "c3" + k + e.Title + "\";";
            page += "c4" + k + std::to_string(e.EncoderNo) + "\";";
            page += "c5" + k + e.Channel + "\";";
            page += "c6" + k + e.Date + "\";";
            page += "c7" + k + Two(e.StartHour) + ":" + Two(e.StartMinute) + "\";";
            page += "c8" + k + Two(e.EndHour) + ":" + Two(e.EndMinute) + "\";";
            for (int n = 9; n <= 16; ++n)
                page += "c" + std::to_string(n) + k + "x" + std::to_string(n) + "\";";
            page += "c17" + k + std::to_string(e.Priority) + "\";\r\n";
        }
        page += "</script>\r\n</DIV>\r\n<script>\r\nfunction\tDrawData(){\r\n}\r\n</script>\r\n</body></html>\r\n";
        return Broken(page, {{"<DIV ID=\"DrawArea\">", "<DIV ID=\"Area\">"}});
    }

    // The value the entry shows as current for a select list: from the form
    // that wrote it, or by the list caption, or the first option.
    static std::string Current(const TEmuEntry* e, const std::string& field, const std::vector<TEmuOption>& list,
                               const std::string& caption = std::string())
    {
        // Example: an entry posted with vrate=20 shows 20; an entry added directly with Rate "LP
        // 2.0/2.2" shows 1 by caption; with neither, the first option's value is shown.
        if (e && HasFormField(e->Form, field))
            return FormField(e->Form, field);
        if (const TEmuOption* o = FindCaption(list, caption))
            return o->Value;
        return list.empty() ? std::string() : list.front().Value;
    }

    // pad goes on both sides of each caption; the dvdr list passes a single space.
    static std::string SelectQuoted(const std::string& head, const std::string& tail, const std::vector<TEmuOption>& list,
                                    const std::string& current, const char* open, const char* close,
                                    const std::string& pad = std::string())
    {
        std::string s = head;
        for (const auto& o : list)
            s += std::string(open) + " value=\"" + o.Value + "\"" + (o.Value == current ? " selected" : "") + ">" +
                 pad + o.Caption + pad + close;
        return s + tail;
    }

    // Values are written without quotes here, unlike SelectQuoted.
    static std::string SelectBare(const std::string& head, const std::vector<TEmuOption>& list, const std::string& current)
    {
        std::string s = head;
        for (const auto& o : list)
            s += "<OPTION value=" + o.Value + (o.Value == current ? " selected" : "") + ">" + o.Caption + "</OPTION>";
        return s + "</SELECT>";
    }

    // Needs a selection made through b_proginfo.htm first. A new-entry selection gives the form
    // with an empty title, empty times and an empty comment.
    std::string EntryX5()
    {
        TEmuEntry* e = Selected();
        if (!e && !SelectionIsNew())
            return "<html><body>no entry selected</body></html>\r\n";
        const TEmuOptions& o = Options;
        std::string p = "<html><body>\r\n<form name=f method=post action=\"entry.htm\">\r\n<table>\r\n";
        p += "<tr><td>title</td><TD><input style=\"WIDTH: 405px\" type=text name=title_name value=\"" +
             (e ? e->Title : std::string()) + "\" maxlength=64></TD></tr>\r\n";
        p += SelectQuoted("<tr><td><select name=genre>", "</select></td></tr>\r\n", o.Genre,
                          e ? e->Genre : std::string(), "<option", "</option>");
        p += "<tr><td>" + DateSelect(e) + "</td></tr>\r\n";
        auto number = [&](const char* name, int value) {
            return std::string("<input type=text name=") + name + " value=\"" + (e ? Two(value) : std::string()) +
                   "\" size=2>";
        };
        p += "<tr><td>" + number("start_hour", e ? e->StartHour : 0) + ":" + number("start_minute", e ? e->StartMinute : 0) +
             " - " + number("end_hour", e ? e->EndHour : 0) + ":" + number("end_minute", e ? e->EndMinute : 0) +
             "</td></tr>\r\n";
        p += SelectQuoted("<tr><td><select name=channel>", "</select></td></tr>\r\n", o.Channel,
                          e ? ChannelValueOf(*e) : std::string(), "<option", "</option>");
        p += SelectQuoted("<tr><td><select name=\"vrate\">", "</select></td></tr>\r\n", o.Rate,
                          Current(e, "vrate", o.Rate, e ? e->Rate : ""), "<option", "</option>");
        p += "<tr><td>" + SelectBare("<SELECT name=amode>", o.Audio, Current(e, "amode", o.Audio, e ? e->Audio : "")) +
             "</td></tr>\r\n";
        p += "<tr><td>" + SelectBare("<SELECT name=disc>", o.Media, Current(e, "disc", o.Media, e ? e->Media : "")) +
             "</td></tr>\r\n";
        p += SelectQuoted("<tr><td><select name=dvdr>", "</select></td></tr>\r\n", o.Dvdr,
                          Current(e, "dvdr", o.Dvdr), "<option", "</option>", " ");
        p += "<tr><td>" + SelectBare("<SELECT name=aspect>", o.Aspect, Current(e, "aspect", o.Aspect)) + "</td></tr>\r\n";
        p += "<tr><td>" + SelectBare("<SELECT name=bAudioAutoChapter>", o.ChapterMultiVoice,
                                     Current(e, "bAudioAutoChapter", o.ChapterMultiVoice)) + "</td></tr>\r\n";
        p += "<tr><td>" + SelectBare("<SELECT name=lVoice>", o.LineVoice, Current(e, "lVoice", o.LineVoice)) +
             "</td></tr>\r\n";
        p += SelectQuoted("<tr><td><SELECT name=bDvdAutoChapter>", "</SELECT></td></tr>\r\n", o.DvdChapter,
                          Current(e, "bDvdAutoChapter", o.DvdChapter), "<OPTION", "</OPTION>");
        p += "</table>\r\n<P>";
        // An empty enc leaves every encoder radio unchecked for a new entry.
        std::string enc = e ? std::to_string(e->EncoderNo) : std::string();
        for (const auto& x : o.Encoder)
            p += "<input type=radio name=enc_type value=\"" + x.Value + "\"" + (x.Value == enc ? " checked" : "") +
                 ">" + x.Caption + " ";
        p += "</P>\r\n<select name=folder></select>\r\n<script>\r\nfunction setFolder(code){\r\n if (code==\"0\"){\r\n";
        auto folders = [&p](const std::vector<TEmuOption>& list) {
            for (size_t i = 0; i < list.size(); ++i)
                p += "  document.f.folder.options[" + std::to_string(i) + "].text=\"" + list[i].Caption +
                     "\"; document.f.folder.options[" + std::to_string(i) + "].value=\"" + list[i].Value + "\";\r\n";
        };
        folders(o.Folder);
        p += " }\r\n if (code==\"1\"){\r\n";
        folders(o.DvdFolder);
        // onLoadFolder compares against the entry's folder, or else against the first hard-disk
        // folder value.
        p += " }\r\n}\r\nfunction onLoadFolder(){ if (document.f.folder.value==\"" +
             (e && !e->Folder.empty() ? e->Folder : (o.Folder.empty() ? std::string() : o.Folder[0].Value)) +
             "\") setFolder(\"0\"); }\r\n</script>\r\n";
        p += "<p><textarea name=detail rows=4 cols=60><SCRIPT>document.f.detail.focus();</SCRIPT>\r\n" +
             (e ? e->Comment : std::string()) + "</textarea></p>\r\n";
        p += "</form>\r\n</body></html>\r\n";
        // Renaming every name attribute to id and every "function " to "func " removes the field
        // names and the script functions together.
        return Broken(p, {{" name=", " id="}, {"function ", "func "}, {"<textarea name=detail", "<textarea id=detail"}});
    }

    // The date control of the X5 entry form: the entry's own date and the
    // repeat choices, the entry's one marked; nothing marked for a new entry.
    static std::string DateSelect(const TEmuEntry* e)
    {
        // Repeat codes in display order; 11 sits between 7 and 8.
        static const char* const codes[] = {"1", "2", "3", "4", "5", "6", "7", "11", "8", "9", "10"};
        std::string current;
        // The entry's date becomes the code whose repeat name it equals, or else the date itself,
        // which then gets an extra first option of its own.
        if (e) {
            for (const char* code : codes)
                if (RepeatName(code) == e->Date)
                    current = code;
            if (current.empty())
                current = e->Date;
        }
        std::string s = "<select name=date>";
        if (e && RepeatName(current).empty())
            s += "<option value=\"" + current + "\" selected>" + current + "</option>";
        for (const char* code : codes)
            s += std::string("<option value=\"") + code + "\"" + (current == code ? " selected" : "") + ">" +
                 RepeatName(code) + "</option>";
        return s + "</select>";
    }

    // The channel value an entry shows as current: the one its post gave,
    // else the option whose caption the list shows.
    std::string ChannelValueOf(const TEmuEntry& e) const
    {
        // Example: an entry added with Channel "4X" and no ChannelValue matches the caption "4 X"
        // once spaces are removed, and shows that option's value.
        if (!e.ChannelValue.empty())
            return e.ChannelValue;
        for (const auto& o : Options.Channel)
            if (RemoveBlanks(o.Caption) == RemoveBlanks(e.Channel))
                return o.Value;
        return std::string();
    }

    static std::string TextArray(const std::string& name, int blanks, const std::vector<TEmuOption>& list)
    {
        // blanks is the run of spaces written before '=' in the declaration.
        std::string s = "var " + name + "_text" + std::string(static_cast<size_t>(blanks), ' ') + "= new Array(";
        for (size_t i = 0; i < list.size(); ++i)
            s += (i ? "," : "") + std::string("\"") + list[i].Caption + "\"";
        return s + ");\r\n";
    }

    static std::string ValueArray(const std::string& name, int blanks, const std::vector<TEmuOption>& list)
    {
        std::string s = "var " + name + "_value" + std::string(static_cast<size_t>(blanks), ' ') + "= new Array(";
        for (size_t i = 0; i < list.size(); ++i)
            s += (i ? "," : "") + std::string("\"") + list[i].Value + "\"";
        return s + ");\r\n";
    }

    static std::string Arrays(const std::string& name, const std::vector<TEmuOption>& list)
    {
        return TextArray(name, 4, list) + ValueArray(name, 3, list);
    }

    // The media and channel arrays: one value per line after a tab.
    static std::string LineArrays(const std::string& name, const std::vector<TEmuOption>& list)
    {
        // An empty list writes nothing, so the page then lacks both arrays for that name.
        if (list.empty())
            return std::string();
        std::string s = TextArray(name, 4, list);
        s += "var " + name + "_value   = new Array(\r\n";
        for (size_t i = 0; i < list.size(); ++i)
            s += "\t\"" + list[i].Value + "\"" + (i + 1 < list.size() ? "," : "") + "\r\n";
        return s + ");\r\n";
    }

    std::string EntryXd91()
    {
        TEmuEntry* e = Selected();
        if (!e && !SelectionIsNew())
            return "<html><body>no entry selected</body></html>\r\n";
        const TEmuOptions& o = Options;
        auto pos = [&](const std::string& field, const std::vector<TEmuOption>& list) {
            return std::to_string(PositionOfValue(list, Current(e, field, list)));
        };
        std::string p = "<html><head>\r\n<script language=\"JavaScript\">\r\n";
        p += "var title_name = \"" + (e ? e->Title : std::string()) + "\";\r\n";
        p += "var title_detail = \"" + (e ? e->Comment : std::string()) + "\";\r\n";
        p += "var encoder           = " + std::to_string(e ? e->EncoderNo : 1) + ";\r\n";
        p += Arrays("hdd_folder", o.Folder);
        p += "var folder_current = \"" + (e ? e->Folder : std::string()) + "\";\r\n";
        p += Arrays("genre", o.Genre);
        // The current genre is given by its form value.
        std::string genre = e && !e->Genre.empty() ? e->Genre : (o.Genre.empty() ? "0" : o.Genre.front().Value);
        p += "var genre_current = " + genre + ";\r\n";
        p += LineArrays("bcmedia", o.BcMedia);
        p += LineArrays("uva_ch", o.Uva);
        p += LineArrays("bsa_ch", o.Bsa);
        p += LineArrays("uvd_ch", o.Uvd);
        p += LineArrays("bsd_ch", o.Bsd);
        p += LineArrays("csd_ch", o.Csd);
        if (!o.L1.empty())
            p += TextArray("l1_ch", 5, o.L1) + ValueArray("l1_ch", 4, o.L1);
        // For a new entry, recinfo_channel_no is left empty after the '='.
        p += "var recinfo_input_line = " + (e ? e->BcMedia : std::string("0")) + ";\r\n";
        p += "var recinfo_channel_no = " + (e ? e->ChannelValue : std::string()) + ";\r\n";
        p += Arrays("dvdchapter", o.DvdChapter);
        p += "var dvdchapter_current = " + pos("bDvdAutoChapter", o.DvdChapter) + ";\r\n";
        p += Arrays("rec_priority", o.RecPriority);
        p += "var rec_priority_current = " +
             std::to_string(PositionOfValue(o.RecPriority, std::to_string(e ? e->Priority : 2))) + ";\r\n";
        p += Arrays("magicchapter", o.MagicChapter);
        p += "var magicchapter_current = " + pos("MagicChapter", o.MagicChapter) + ";\r\n";
        p += Arrays("mutechapter", o.MuteChapter);
        p += "var mutechapter_current = " + pos("bAutoChapter", o.MuteChapter) + ";\r\n";
        p += Arrays("cmchapter", o.CmChapter);
        p += "var cmchapter_current = " + pos("CM_Chapter", o.CmChapter) + ";\r\n";
        p += TextArray("t_link", 5, o.TitleLink) + ValueArray("t_link", 4, o.TitleLink);
        p += "var t_link_current  = " + pos("title_link", o.TitleLink) + ";\r\n";
        // The rate arrays get an extra DL option with value 44, the same one PostEntry accepts.
        std::vector<TEmuOption> rate = o.Rate;
        rate.push_back({"44", "DL"});
        p += Arrays("vrate", rate);
        p += Arrays("amode", o.Audio);
        p += Arrays("media", o.Media);
        p += Arrays("dvdr", o.Dvdr);
        p += Arrays("aspect", o.Aspect);
        p += Arrays("mvchapter", o.ChapterMultiVoice);
        p += Arrays("lvoice", o.LineVoice);
        p += "</script>\r\n</head><body onload=\"init()\"></body></html>\r\n";
        // MissingMarkers turns every "var " into "let ".
        return Broken(p, {{"var ", "let "}});
    }

    // The caption of a channel value for the list page.
    std::string ChannelCaption(const std::string& value, const std::string& medium) const
    {
        const TEmuOptions& o = Options;
        // X5 and H1 show the option's caption without spaces, or the raw value when no option has
        // it.
        if (Generation != TEmuGeneration::XD91) {
            const TEmuOption* c = FindValue(o.Channel, value);
            return c ? RemoveBlanks(c->Caption) : value;
        }
        const std::vector<TEmuOption>* lists[] = {&o.Uva, &o.Bsa, &o.Uvd, &o.Bsd, &o.Csd, &o.L1};
        const std::vector<TEmuOption>* preferred = nullptr;
        // For XD91, broadcast 0, 10 and 12 try Uva, Bsd and Uvd first. Otherwise the first list
        // that holds the value gives the caption, and an unknown value is shown as it is.
        if (medium == "0")
            preferred = &o.Uva;
        else if (medium == "10")
            preferred = &o.Bsd;
        else if (medium == "12")
            preferred = &o.Uvd;
        // The XD91 list shows the caption exactly as its entry page does.
        if (preferred)
            if (const TEmuOption* c = FindValue(*preferred, value))
                return c->Caption;
        for (const auto* l : lists)
            if (const TEmuOption* c = FindValue(*l, value))
                return c->Caption;
        return value;
    }

    // Needs a selection. The post replaces the selected entry or appends a new one with the next
    // Id, then clears the selection, so a second write needs a new select.
    std::string PostEntry(const TEmuRequest& r)
    {
        TEmuEntry* target = Selected();
        bool isNew = SelectionIsNew();
        if (!target && !isNew)
            return "<html><body>no entry selected</body></html>\r\n";
        bool xd = Generation == TEmuGeneration::XD91;
        TEmuEntry e = target ? *target : TEmuEntry();
        const auto& f = r.Form;
        e.Form = f;
        // Exec is on unless bExec is exactly "OFF", so a missing bExec counts as on.
        e.Exec = FormField(f, "bExec") != "OFF";
        e.Title = FormField(f, "title_name");
        e.Comment = FormField(f, "detail");
        e.Genre = FormField(f, "genre");
        e.Folder = FormField(f, "folder");
        e.ChannelValue = FormField(f, xd ? "channel_no" : "channel");
        e.BcMedia = FormField(f, "broadcast");
        e.Channel = ChannelCaption(e.ChannelValue, e.BcMedia);
        std::string date = FormField(f, "date");
        std::string repeat = RepeatName(date);
        // A repeat code is shown by its name; any other date keeps only its first ten characters.
        e.Date = repeat.empty() ? date.substr(0, 10) : repeat;
        e.StartHour = std::atoi(FormField(f, "start_hour").c_str());
        e.StartMinute = std::atoi(FormField(f, "start_minute").c_str());
        e.EndHour = std::atoi(FormField(f, "end_hour").c_str());
        e.EndMinute = std::atoi(FormField(f, "end_minute").c_str());
        // The encoder is 1 when the field is absent; a value that is present but not a number
        // gives 0.
        e.EncoderNo = HasFormField(f, "enc_type") ? std::atoi(FormField(f, "enc_type").c_str()) : 1;
        const TEmuOption* m = FindValue(Options.Media, FormField(f, "disc"));
        e.Media = m ? m->Caption : std::string();
        std::vector<TEmuOption> rate = Options.Rate;
        rate.push_back({"44", "DL"});
        const TEmuOption* rt = FindValue(rate, FormField(f, "vrate"));
        e.Rate = rt ? rt->Caption : std::string();
        const TEmuOption* a = FindValue(Options.Audio, FormField(f, "amode"));
        e.Audio = a ? a->Caption : std::string();
        // Only XD91 reads a priority, with 2 when the field is absent.
        if (xd)
            e.Priority = HasFormField(f, "rec_priority") ? std::atoi(FormField(f, "rec_priority").c_str()) : 2;
        if (target) {
            *target = e;
        } else {
            e.Id = NextId++;
            Entries.push_back(e);
        }
        Selection = -1;
        return "<html><body>entry written</body></html>\r\n";
    }

    // Removes the selected entry, found by position or by Id depending on the generation, and
    // clears the selection. Without a selection nothing changes.
    std::string Delete()
    {
        TEmuEntry* e = Selected();
        if (!e)
            return "<html><body>no entry selected</body></html>\r\n";
        Entries.erase(Entries.begin() + (e - Entries.data()));
        Selection = -1;
        return "<html><body>entry deleted</body></html>\r\n";
    }
};

TRecorderEmulator::TRecorderEmulator(TEmuGeneration generation) : impl_(std::make_unique<Impl>())
{
    impl_->Generation = generation;
    impl_->Owner = this;
}

TRecorderEmulator::~TRecorderEmulator() = default;

bool TRecorderEmulator::Start() { return impl_->Listen(); }
int TRecorderEmulator::Port() const { return impl_->Port; }
TEmuGeneration TRecorderEmulator::Generation() const { return impl_->Generation; }
void TRecorderEmulator::SetGeneration(TEmuGeneration generation) { impl_->Generation = generation; }
int TRecorderEmulator::PageId() const { return impl_->PageId; }
void TRecorderEmulator::SetPageId(int id) { impl_->PageId = id; }

void TRecorderEmulator::SetAuth(TEmuAuth auth, const std::string& user, const std::string& password)
{
    impl_->Auth = auth;
    impl_->User = user;
    impl_->Password = password;
}

void TRecorderEmulator::SetStaleOnRefusal(bool on) { impl_->StaleOnRefusal = on; }

std::vector<TEmuEntry>& TRecorderEmulator::Entries() { return impl_->Entries; }

// Id 0 gets the next free Id, and an out-of-range pos appends. The returned reference points into
// Entries, so a later insert can leave it dangling.
TEmuEntry& TRecorderEmulator::AddEntry(TEmuEntry entry, int pos)
{
    if (entry.Id == 0)
        entry.Id = impl_->NextId++;
    auto& list = impl_->Entries;
    if (pos < 0 || pos > static_cast<int>(list.size()))
        pos = static_cast<int>(list.size());
    return *list.insert(list.begin() + pos, std::move(entry));
}

// A position out of range is ignored.
void TRecorderEmulator::RemoveEntry(int pos)
{
    auto& list = impl_->Entries;
    if (pos >= 0 && pos < static_cast<int>(list.size()))
        list.erase(list.begin() + pos);
}

int TRecorderEmulator::Selection() const { return impl_->Selection; }
TEmuOptions& TRecorderEmulator::Options() { return impl_->Options; }
void TRecorderEmulator::SetBlankRows(int rows) { impl_->BlankRows = rows; }
void TRecorderEmulator::SetLfOnly(bool on) { impl_->LfOnly = on; }
void TRecorderEmulator::SetMissingMarkers(bool on) { impl_->MissingMarkers = on; }

// Rules are tried in the order they were added; times is how many matching requests this fault
// takes.
void TRecorderEmulator::AddFault(TEmuFault fault, const std::string& pathPart, int times, int delayMs)
{
    impl_->Rules.push_back(TEmuRule{fault, pathPart, times, delayMs});
}

void TRecorderEmulator::ClearFaults() { impl_->Rules.clear(); }

int TRecorderEmulator::HeldCount() const { return static_cast<int>(impl_->Held.size()); }

// Empties the held list before answering. A request whose connection has closed is dropped without
// an answer.
void TRecorderEmulator::ReleaseHeld()
{
    std::vector<std::pair<int, TEmuRequest>> held;
    held.swap(impl_->Held);
    for (const auto& h : held)
        if (TEmuConnection* c = impl_->Find(h.first))
            impl_->Write(c, impl_->Answer(h.second));
}

void TRecorderEmulator::BeforeRequest(const std::string& pathPart, std::function<void()> action)
{
    impl_->Hooks.emplace_back(pathPart, std::move(action));
}

// Refusing closes the listener but leaves open connections alone; turning refusal off listens
// again on the same port.
void TRecorderEmulator::SetRefusing(bool refuse)
{
    if (refuse) {
        if (impl_->Server)
            impl_->Server->close();
    } else {
        impl_->Listen();
    }
}

const std::vector<TEmuRequest>& TRecorderEmulator::Requests() const { return impl_->Requests; }
void TRecorderEmulator::ClearRequests() { impl_->Requests.clear(); }

// Challenged requests never count, and an empty method matches any method.
int TRecorderEmulator::CountRequests(const std::string& pathPart, const std::string& method) const
{
    int n = 0;
    for (const auto& r : impl_->Requests)
        if (!r.Challenged && r.Target.find(pathPart) != std::string::npos && (method.empty() || r.Method == method))
            ++n;
    return n;
}

int TRecorderEmulator::ConnectionCount() const { return impl_->ConnectionCount; }
int TRecorderEmulator::OpenConnections() const { return static_cast<int>(impl_->Connections.size()); }

// Builds the page for a GET to target with no connection, recording or authentication. It can
// still change Selection when the target selects an entry.
std::string TRecorderEmulator::PageFor(const std::string& target)
{
    TEmuRequest r;
    r.Method = "GET";
    r.Target = target;
    size_t q = target.find('?');
    r.Path = target.substr(0, q);
    r.Query = q == std::string::npos ? std::string() : target.substr(q + 1);
    bool found = true;
    std::string body = impl_->Page(r, found);
    if (impl_->LfOnly)
        body = ReplaceAll(body, "\r\n", "\n");
    return body;
}

// '%' followed by two hex digits becomes that byte, a '%' without them stays as it is, and '+'
// becomes a space: "a%20b+c" gives "a b c".
std::string TRecorderEmulator::UrlDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace testhelpers
