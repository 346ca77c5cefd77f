# A loopback SMTP server for the mail tests: records each message (and each
# login) as JSON in a folder. Modes: starttls, implicit (TLS from the first
# byte), plain (offers no TLS). Attachments are kept beside the record under
# their own names; a recipient at refused.example.com is refused.
import email, email.policy, json, os, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

mode, port, out_dir, cert, key = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]


def record(name, data):
    with open(os.path.join(out_dir, name), "w") as f:
        json.dump(data, f)


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword)
    if ok:
        record("login.json", {"login": auth_data.login.decode(), "password": auth_data.password.decode()})
        ok = auth_data.login == b"shop@example.com" and auth_data.password == b"s3cret pass"
    # handled=False: a refusal is answered "535 ..." instead of left unanswered.
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@refused.example.com"):
            return "550 5.1.1 <%s>: mailbox unavailable" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body, attachments = "", []
        for part in msg.walk():
            if part.get_content_maintype() == "multipart":
                continue
            if part.get_filename():
                data = part.get_payload(decode=True)
                with open(os.path.join(out_dir, os.path.basename(part.get_filename())), "wb") as f:
                    f.write(data)
                attachments.append({"name": part.get_filename(), "size": len(data), "head": data[:5].decode("latin-1")})
            else:
                body = part.get_payload(decode=True).decode("utf-8")
        record("message.json", {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos, "subject": str(msg["subject"]),
                                "header_from": str(msg["from"]), "body": body, "attachments": attachments})
        return "250 OK"


ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, key)
kwargs = dict(hostname="127.0.0.1", port=port, authenticator=authenticator)
if mode == "starttls":
    c = Controller(Handler(), tls_context=ctx, require_starttls=True, auth_required=True, **kwargs)
elif mode == "implicit":
    c = Controller(Handler(), ssl_context=ctx, auth_required=True, auth_require_tls=False, **kwargs)
else:
    c = Controller(Handler(), auth_required=False, auth_require_tls=False, **kwargs)
c.start()
print("READY", flush=True)
while True:
    time.sleep(1)
