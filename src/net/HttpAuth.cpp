/*
 * Builds an Authorization line from a server's WWW-Authenticate line. FindChallenge picks out the
 * line, ChallengeScheme names its scheme, and ParseChallenge splits its parameters for
 * DigestAuthorization, which looks them up through ChallengeValue. Every name comparison folds
 * only ASCII letters, so other bytes must match exactly.
 */
#include "net/HttpAuth.h"

#include "support/Base64.h"
#include "support/Md5.h"

#include <cstdio>
#include <random>

namespace {

const char kHeaderName[] = "WWW-Authenticate:";
// The name's length without the terminating NUL, which is 17.
constexpr std::size_t kHeaderLength = sizeof kHeaderName - 1;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool StartsWithHeaderName(const std::string& line)
{
    // The length check comes first, so a shorter line is rejected before any comparison.
    return line.size() >= kHeaderLength && SameAscii(line.substr(0, kHeaderLength), kHeaderName);
}

}  // namespace

std::string FindChallenge(const std::vector<std::string>& headLines)
{
    for (const std::string& line : headLines) {
        if (StartsWithHeaderName(line))
            return line;
    }
    return {};
}

THttpAuthScheme ChallengeScheme(const std::string& line)
{
    // A line without the header name is read from its start, so a bare Digest realm=... works as
    // well.
    std::size_t i = StartsWithHeaderName(line) ? kHeaderLength : 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t end = i;
    // The token ends at a blank, a tab or a comma, so Basic, still names Basic.
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',')
        ++end;
    const std::string token = line.substr(i, end - i);
    if (SameAscii(token, "Basic"))
        return kAuthSchemeBasic;
    if (SameAscii(token, "Digest"))
        return kAuthSchemeDigest;
    return kAuthSchemeNone;
}

THttpChallenge ParseChallenge(const std::string& line)
{
    THttpChallenge result;
    std::string name, value;
    bool quoted = false, equals = false;
    // This runs at every separator and at the end of the line; clearing the state here lets the
    // next name start fresh.
    auto endPair = [&] {
        if (!name.empty() && !value.empty()) {
            bool replaced = false;
            for (auto& p : result) {
                if (SameAscii(p.first, name)) {
                    p.second = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                result.emplace_back(name, value);
        }
        name.clear();
        value.clear();
        equals = false;
    };
    // Trace for realm="a b", nonce=x: the name realm is read, and '=' switches to the value. The
    // quote makes the blank part of the value, and the closing quote ends the pair. The comma and
    // blank after it end empty pairs, which are dropped. Then nonce=x ends at the end of the line.
    // The header name and the scheme word also end as pairs without values and are dropped.
    for (char c : line) {
        if (c == '"') {
            if (quoted)
                endPair();
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ' ')) {
            endPair();
        } else if (!quoted && c == '=') {
            equals = true;
        } else if (equals) {
            value += c;
        } else {
            name += c;
        }
    }
    endPair();
    return result;
}

std::string ChallengeValue(const THttpChallenge& challenge, const std::string& name)
{
    for (const auto& p : challenge) {
        if (SameAscii(p.first, name))
            return p.second;
    }
    return {};
}

bool IsStaleChallenge(const THttpChallenge& challenge)
{
    return SameAscii(ChallengeValue(challenge, "stale"), "true");
}

std::string BasicAuthorization(const std::string& user, const std::string& password)
{
    return "Authorization: Basic " + Base64Encode(user + ":" + password);
}

std::string DigestResponse(const std::string& user, const std::string& realm,
                           const std::string& password, const std::string& method,
                           const std::string& uri, const std::string& nonce, const std::string& nc,
                           const std::string& cnonce, const std::string& qop)
{
    const std::string ha1 = MD5Hex(user + ":" + realm + ":" + password);
    const std::string ha2 = MD5Hex(method + ":" + uri);
    return MD5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":" + qop + ":" + ha2);
}

std::string DigestAuthorization(const THttpChallenge& challenge, const std::string& user,
                                const std::string& password, const std::string& method,
                                const std::string& uri, int nonceCount, const std::string& cnonce,
                                const std::string& qop)
{
    char nc[16];
    // The count as eight upper-case hex digits: 1 gives 00000001, and 26 gives 0000001A.
    std::snprintf(nc, sizeof nc, "%8.8X", static_cast<unsigned>(nonceCount));
    const std::string realm = ChallengeValue(challenge, "realm");
    const std::string nonce = ChallengeValue(challenge, "nonce");
    const std::string algorithm = ChallengeValue(challenge, "algorithm");
    const std::string opaque = ChallengeValue(challenge, "opaque");
    std::string line = "Authorization: Digest username=\"" + user + "\", realm=\"" + realm +
                       "\", nonce=\"" + nonce + "\", uri=\"" + uri + "\", ";
    if (!algorithm.empty())
        line += "algorithm=" + algorithm + ", ";
    // The same nc text is both written and hashed, so the server recomputes the response from
    // exactly what it reads.
    line += "qop=" + qop + ", nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" +
            DigestResponse(user, realm, password, method, uri, nonce, nc, cnonce, qop) + "\"";
    if (!opaque.empty())
        line += ", opaque=\"" + opaque + "\"";
    return line;
}

std::string MakeCNonce()
{
    // The engine is seeded once per process from random_device, and later calls keep drawing from
    // it.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> number(0, 65534);
    std::string result;
    for (int i = 0; i < 4; ++i) {
        char part[8];
        // Each number is at most 65534 (fffe), so it fits four digits and the result always has 16
        // characters; 255 gives 00ff.
        std::snprintf(part, sizeof part, "%4.4x", number(engine));
        result += part;
    }
    return result;
}
