#pragma once
// Answering an HTTP server's authentication challenge: Basic, and Digest
// (RFC 2617, MD5, qop "auth").
#include <string>
#include <utility>
#include <vector>

// The parameters of a challenge (realm, nonce, algorithm, opaque ...), in
// the order first seen; names are compared without letter case.
using THttpChallenge = std::vector<std::pair<std::string, std::string>>;

enum THttpAuthScheme { kAuthSchemeNone = 0, kAuthSchemeBasic = 1, kAuthSchemeDigest = 2 };

// The first head line (the status line included) whose first 17 characters
// are "WWW-Authenticate:" in any letter case; "" when there is none.
std::string FindChallenge(const std::vector<std::string>& headLines);

// The scheme named by the first token after "WWW-Authenticate:", compared
// without letter case; kAuthSchemeNone for any other scheme.
THttpAuthScheme ChallengeScheme(const std::string& line);

// The name=value parameters of the line. Quoted values may hold blanks,
// commas and "="; a later value replaces an earlier one of the same name;
// a parameter with an empty name or value is left out.
THttpChallenge ParseChallenge(const std::string& line);

// The value of name in the challenge ("" when absent).
std::string ChallengeValue(const THttpChallenge& challenge, const std::string& name);

// The challenge carries stale=true (any letter case): the nonce answered
// had expired, the credentials were right (RFC 2617 section 3.2.1).
bool IsStaleChallenge(const THttpChallenge& challenge);

// "Authorization: Basic " + Base64 of user:password.
std::string BasicAuthorization(const std::string& user, const std::string& password);

// The request-digest of RFC 2617 with qop: 32 lower-case hex digits.
std::string DigestResponse(const std::string& user, const std::string& realm,
                           const std::string& password, const std::string& method,
                           const std::string& uri, const std::string& nonce, const std::string& nc,
                           const std::string& cnonce, const std::string& qop);

// The Digest line answering challenge for method and uri (the request
// target as written in the request line). nonceCount is the count of this
// line (1 for the first), written as eight upper-case hexadecimal digits.
// The algorithm is written only when the challenge names one; the opaque
// value is echoed when the challenge carries one.
std::string DigestAuthorization(const THttpChallenge& challenge, const std::string& user,
                                const std::string& password, const std::string& method,
                                const std::string& uri, int nonceCount, const std::string& cnonce,
                                const std::string& qop);

// A fresh client nonce: four random numbers 0 to 65534, each as four
// lower-case hexadecimal digits.
std::string MakeCNonce();
