#!/usr/bin/env python3
"""A mail server for tests on 127.0.0.1: aiosmtpd with CRAM-MD5.

Prints "PORT <n>" once it listens. Every accepted mail is written to the
output folder as mail-<n>.raw (the message as received), mail-<n>.body (the
body decoded from ISO-2022-JP and encoded again as CP932, or the line
DECODE-ERROR) and mail-<n>.env (sender, recipients, whether the session was
authenticated), each file written whole and then renamed into place.
"""
import argparse
import asyncio
import email
import hashlib
import hmac
import os
import sys
import time

from aiosmtpd.smtp import SMTP, AuthResult, MISSING, auth_mechanism


class Handler:
    def __init__(self, outdir, user, password):
        self.outdir = outdir
        self.user = user.encode()
        self.password = password.encode()
        self.count = 0

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM_MD5(self, server, args):
        challenge = ("<%d.%d@127.0.0.1>" % (os.getpid(), time.time_ns())).encode()
        answer = await server.challenge_auth(challenge, encode_to_b64=True)
        if answer is MISSING:
            return AuthResult(success=False, handled=True)
        user, _, digest = answer.partition(b" ")
        expected = hmac.new(self.password, challenge, hashlib.md5).hexdigest().encode()
        ok = user == self.user and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False)

    def _write(self, name, data):
        path = os.path.join(self.outdir, name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        n = self.count
        raw = envelope.original_content or envelope.content
        try:
            message = email.message_from_bytes(raw)
            payload = message.get_payload(decode=True) or b""
            text = payload.decode("iso2022_jp")
            # JIS X 0208 code points that CP932 maps to other Unicode ones.
            for jis, cp932 in (("\u301c", "\uff5e"), ("\u2016", "\u2225"), ("\u2212", "\uff0d"),
                               ("\u00a2", "\uffe0"), ("\u00a3", "\uffe1"), ("\u00ac", "\uffe2")):
                text = text.replace(jis, cp932)
            body = text.encode("cp932")
        except Exception as e:  # the test reports it
            body = b"DECODE-ERROR " + repr(e).encode()
        env = "from %s\n" % envelope.mail_from
        for r in envelope.rcpt_tos:
            env += "to %s\n" % r
        env += "auth %s\n" % ("yes" if session.authenticated else "no")
        self._write("mail-%d.raw" % n, raw)
        self._write("mail-%d.body" % n, body)
        self._write("mail-%d.env" % n, env.encode())
        return "250 OK"


async def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--require-auth", action="store_true")
    a = p.parse_args()
    handler = Handler(a.dir, a.user, a.password)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="localhost", auth_require_tls=False,
                     auth_required=a.require_auth,
                     auth_exclude_mechanism=["LOGIN", "PLAIN"], loop=loop),
        host="127.0.0.1", port=0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
