/*
 * Translates POSIX socket errors and getaddrinfo results into the WinSock numbers declared in
 * SockErrors.h, so the network code reports one numbering on every system. WsaErrorFromLookup
 * handles the resolver's own codes and passes EAI_SYSTEM to WsaErrorFromErrno with the saved
 * errno. Both functions keep 0 as 0 and turn every other input into a nonzero number.
 */
#include "platform/SockErrors.h"

#include <cerrno>
#include <netdb.h>

namespace platform {

int WsaErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return kWsaEIntr;
    case EBADF: return kWsaEBadF;
    case EACCES:
    case EPERM: return kWsaEAcces;
    case EFAULT: return kWsaEFault;
    case EINVAL: return kWsaEInval;
    case EMFILE:
    case ENFILE: return kWsaEMFile;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EAGAIN: return kWsaEWouldBlock;
    case EINPROGRESS: return kWsaEInProgress;
    case EALREADY: return kWsaEAlready;
    case ENOTSOCK: return kWsaENotSock;
    case EDESTADDRREQ: return kWsaEDestAddrReq;
    case EMSGSIZE: return kWsaEMsgSize;
    case EPROTOTYPE: return kWsaEProtoType;
    case ENOPROTOOPT: return kWsaENoProtoOpt;
    case EPROTONOSUPPORT: return kWsaEProtoNoSupport;
    case EOPNOTSUPP: return kWsaEOpNotSupp;
    case EAFNOSUPPORT: return kWsaEAfNoSupport;
    case EADDRINUSE: return kWsaEAddrInUse;
    case EADDRNOTAVAIL: return kWsaEAddrNotAvail;
    case ENETDOWN: return kWsaENetDown;
    case ENETUNREACH: return kWsaENetUnreach;
    case ENETRESET: return kWsaENetReset;
    case ECONNABORTED: return kWsaEConnAborted;
    // A write after the peer's reset: WinSock reports the reset itself.
    case EPIPE:
    case ECONNRESET: return kWsaEConnReset;
    case ENOBUFS:
    case ENOMEM: return kWsaENoBufs;
    case EISCONN: return kWsaEIsConn;
    case ENOTCONN: return kWsaENotConn;
    case ESHUTDOWN: return kWsaEShutdown;
    case ETIMEDOUT: return kWsaETimedOut;
    case ECONNREFUSED: return kWsaEConnRefused;
    case EHOSTDOWN: return kWsaEHostDown;
    case EHOSTUNREACH: return kWsaEHostUnreach;
    // An unmapped value of 5 gives 10005, which is still nonzero.
    default: return 10000 + err;
    }
}

int WsaErrorFromLookup(int gaiResult, int sysErr)
{
    switch (gaiResult) {
    case 0: return 0;
    case EAI_NONAME: return kWsaHostNotFound;
    case EAI_AGAIN: return kWsaTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return kWsaNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return kWsaNoData;
#endif
    case EAI_MEMORY: return kWsaENoBufs;
    case EAI_SYSTEM: {
        const int e = WsaErrorFromErrno(sysErr);
        // A system failure whose errno is 0 still becomes kWsaNoRecovery, so a failed lookup never
        // reads as success.
        return e != 0 ? e : kWsaNoRecovery;
    }
    default: return kWsaNoRecovery;   // EAI_FAIL and the rest
    }
}

}  // namespace platform
