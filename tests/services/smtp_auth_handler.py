"""Handler of the test mail server: python3 -m aiosmtpd -n -c smtp_auth_handler.AuthHandler USER PASSWORD

Every session must log in with AUTH LOGIN (PLAIN is not offered) as USER with PASSWORD before it
may send. With --tlscert/--tlskey the server offers STARTTLS and takes the login only after it.
Each accepted mail is printed on standard output as one JSON line: the envelope, the login and the
message bytes as they arrived (after the SMTP dot-stuffing was undone), in Base64.
"""

import base64
import json
import sys
from functools import partial

import aiosmtpd.main
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class AuthHandler:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    @classmethod
    def from_cli(cls, parser, *args):
        if len(args) != 2:
            parser.error("smtp_auth_handler.AuthHandler takes USER and PASSWORD")
        return cls(*args)

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        ok = (
            mechanism == "LOGIN"
            and isinstance(auth_data, LoginPassword)
            and auth_data.login == self.user
            and auth_data.password == self.password
        )
        return AuthResult(success=ok, auth_data=auth_data if ok else None)

    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data.login.decode() if session.authenticated else None
        print(
            json.dumps(
                {
                    "mail_from": envelope.mail_from,
                    "rcpt_tos": envelope.rcpt_tos,
                    "login": login,
                    "tls": session.ssl is not None,
                    "content": base64.b64encode(envelope.original_content).decode(),
                }
            ),
            flush=True,
        )
        return "250 Message accepted for delivery"


class AuthSMTP(SMTP):
    """The SMTP server with the login required (the command line has no switch for it)."""

    def __init__(self, handler, *args, **kwargs):
        kwargs.update(
            authenticator=handler.authenticate,
            auth_required=True,
            auth_require_tls=kwargs.get("tls_context") is not None,
            auth_exclude_mechanism=["PLAIN"],
        )
        super().__init__(handler, *args, **kwargs)


# python3 -m aiosmtpd imports this module before it builds its server factory from this name.
aiosmtpd.main.SMTP = AuthSMTP
