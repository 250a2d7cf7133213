"""The synced-file store of the test server: each user keeps, per product, a few files in the
transfer form the client sends (kept as they arrived), with the time and checksum the client
gave. The session id of the URL or of the "SessionID" field names the user.

Paths (all under /api/SyncedFiles/, any method but as shown):
  GET    list/<session>/<product>      {"result": 0, "files": [{"relativePath", "lastChangedTime",
                                       "checksum"}]} in path order; 13 for an unknown session
  POST   upload                        multipart: file part "File", fields "SessionID",
                                       "RelativePath", "MultiplayerProduct", "LastChangedTime",
                                       "Checksum": stores or replaces the file; 17 when a new
                                       path would be the 51st file; 13 for an unknown session,
                                       19 for a missing field
  GET    <session>/<product>/<path>    the stored bytes (the path percent-decoded), 404 when
                                       there is none or the session is unknown
  DELETE <session>/<product>/<path>    {"result": 0}, 16 when there is no such file

Control paths:
  /_test/synced      {"userName", "product"}: {"result": 0, "files": {path: {"lastChangedTime",
                     "checksum", "size"}}, "uploads": n, "downloads": n, "deletes": n,
                     "uploadOrder": [paths of the uploads, in order]}
  /_test/syncedAdd   {"userName", "product", "files": [{"relativePath", "lastChangedTime",
                     "checksum", "contentHex"}]}: puts files in the store as they are given
                     (hostile paths included), without counting them
"""

import email.parser
import email.policy
import urllib.parse

MAX_FILES = 50


def reset(state):
    # (user, product) -> {path: {"data", "lastChangedTime", "checksum"}}
    state.synced = {}
    state.synced_counts = {"uploads": 0, "downloads": 0, "deletes": 0}
    state.synced_upload_order = []


def _store(state, user, product):
    return state.synced.setdefault((user, product), {})


def _multipart(body):
    """The fields and the file parts of a multipart body, its boundary read from its first line."""
    first = body.split(b"\r\n", 1)[0]
    if not first.startswith(b"--") or len(first) < 3:
        return {}, {}
    boundary = first[2:].decode("latin-1")
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b'Content-Type: multipart/form-data; boundary="' + boundary.encode("latin-1") + b'"\r\n\r\n' + body)
    fields, files = {}, {}
    if not message.is_multipart():
        return fields, files
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        payload = part.get_payload(decode=True) or b""
        if part.get_filename() is None and name != "File":
            fields[name] = payload.decode("utf-8", "replace")
        else:
            files[name] = payload
    return fields, files


def synced_call(state, method, rest, body):
    if rest.startswith("list/") and method == "GET":
        parts = rest[len("list/"):].split("/")
        if len(parts) != 2 or parts[0] not in state.sessions:
            return 200, {"result": 13}
        store = _store(state, state.sessions[parts[0]], urllib.parse.unquote(parts[1]))
        files = [{"relativePath": path, "lastChangedTime": entry["lastChangedTime"],
                  "checksum": entry["checksum"]} for path, entry in sorted(store.items())]
        return 200, {"result": 0, "files": files}
    if rest == "upload" and method == "POST":
        fields, files = _multipart(body)
        needed = ("SessionID", "RelativePath", "MultiplayerProduct", "LastChangedTime", "Checksum")
        if any(name not in fields for name in needed) or "File" not in files:
            return 200, {"result": 19}
        user = state.sessions.get(fields["SessionID"])
        if user is None:
            return 200, {"result": 13}
        store = _store(state, user, fields["MultiplayerProduct"])
        path = fields["RelativePath"]
        if path not in store and len(store) >= MAX_FILES:
            return 200, {"result": 17}
        try:
            checksum = int(fields["Checksum"])
        except ValueError:
            return 200, {"result": 19}
        store[path] = {"data": files["File"], "lastChangedTime": fields["LastChangedTime"],
                       "checksum": checksum}
        state.synced_counts["uploads"] += 1
        state.synced_upload_order.append(path)
        return 200, {"result": 0}
    parts = rest.split("/", 2)
    if len(parts) == 3 and method in ("GET", "DELETE"):
        user = state.sessions.get(parts[0])
        path = urllib.parse.unquote(parts[2])
        store = _store(state, user, urllib.parse.unquote(parts[1])) if user is not None else {}
        if method == "GET":
            if user is None or path not in store:
                return 404, "no such file"
            state.synced_counts["downloads"] += 1
            return 200, store[path]["data"]
        if user is None:
            return 200, {"result": 13}
        if path not in store:
            return 200, {"result": 16}
        del store[path]
        state.synced_counts["deletes"] += 1
        return 200, {"result": 0}
    return 404, "no such synced-file call"


def control_synced(state, request):
    store = _store(state, request.get("userName", ""), request.get("product", ""))
    files = {path: {"lastChangedTime": entry["lastChangedTime"], "checksum": entry["checksum"],
                    "size": len(entry["data"])} for path, entry in store.items()}
    reply = {"result": 0, "files": files}
    reply.update(state.synced_counts)
    reply["uploadOrder"] = state.synced_upload_order
    return reply


def control_synced_add(state, request):
    store = _store(state, request.get("userName", ""), request.get("product", ""))
    for entry in request.get("files", []):
        store[entry["relativePath"]] = {"data": bytes.fromhex(entry.get("contentHex", "")),
                                        "lastChangedTime": entry.get("lastChangedTime", ""),
                                        "checksum": entry.get("checksum", 0)}
    return {"result": 0}


PATH_CALLS = [("/api/SyncedFiles/", synced_call)]
CONTROL = {"/_test/synced": control_synced, "/_test/syncedAdd": control_synced_add}
