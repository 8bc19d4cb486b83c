"""Usage: mail_server.py FOLDER none|starttls|tls USER PASSWORD

Prints its port, and appends each message to FOLDER/received.jsonl. It ends when its standard input does.
"""
import asyncio
import base64
import email
import email.policy
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult

folder, security, user, password = sys.argv[1:]


def addresses(message, header):
    return [address.addr_spec for address in message[header].addresses] if header in message else []


def body(message, kind):
    part = message.get_body((kind,))
    return part.get_content() if part else ""


class Keeper:
    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        to, cc = addresses(message, "To"), addresses(message, "Cc")
        record = {
            "from": envelope.mail_from,
            "fromName": message["From"].addresses[0].display_name,
            "to": to,
            "cc": cc,
            "bcc": [address for address in envelope.rcpt_tos if address not in to + cc],
            "replyTo": addresses(message, "Reply-To"),
            "subject": message.get("Subject", ""),
            "text": body(message, "plain"),
            "html": body(message, "html"),
            "attachments": [
                {"name": part.get_filename(), "content": base64.b64encode(part.get_payload(decode=True)).decode()}
                for part in message.walk()
                if part.get_filename()
            ],
        }
        with open(f"{folder}/received.jsonl", "a") as file:
            file.write(json.dumps(record) + "\n")
        return "250 OK"


def authenticate(server, session, envelope, mechanism, given):
    return AuthResult(success=(given.login.decode(), given.password.decode()) == (user, password), handled=False)


async def main():
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(f"{folder}/certificate.pem", f"{folder}/key.pem")
    starttls = security == "starttls"
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Keeper(), hostname="localhost", tls_context=tls if starttls else None, require_starttls=starttls,
                     authenticator=authenticate, auth_required=True, auth_require_tls=starttls),
        "127.0.0.1", 0, ssl=tls if security == "tls" else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)


asyncio.run(main())
