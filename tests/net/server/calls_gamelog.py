"""The after-action log calls of the test server.

Paths:
  /api/aar/add       POST multipart/form-data with the gzipped log in the file part "File":
                     200 "ok" when that part holds a gzip file of one JSON array, else 400 with
                     the reason; every upload that arrived is kept (faults through "_test/fault")
  /_test/gamelog     {"uploads": [{"part", "filename", "size", "records"}]}: the uploads kept, oldest
                     first; "records" is the number of elements of the array (-1 when none)
"""

import gzip
import json


def reset(state):
    state.gamelog_uploads = []


def _parts(body):
    """The parts of a multipart body as (headers text, payload), the boundary read from its first line."""
    first, _, _ = body.partition(b"\r\n")
    if not first.startswith(b"--") or len(first) < 3:
        return []
    parts = []
    for chunk in body.split(first)[1:]:
        if chunk.startswith(b"--"):
            break
        chunk = chunk[2:] if chunk.startswith(b"\r\n") else chunk
        headers, _, payload = chunk.partition(b"\r\n\r\n")
        if payload.endswith(b"\r\n"):
            payload = payload[:-2]
        parts.append((headers.decode("utf-8", "replace"), payload))
    return parts


def _param(headers, name):
    for piece in headers.replace("\r\n", ";").split(";"):
        key, _, value = piece.strip().partition("=")
        if key == name:
            return value.strip('"')
    return None


def add(state, method, rest, body):
    if method != "POST" or rest != "add":
        return 404, "no such path"
    for headers, payload in _parts(body):
        if _param(headers, "name") != "File":
            continue
        upload = {"part": "File", "filename": _param(headers, "filename"), "size": len(payload),
                  "records": -1}
        try:
            records = json.loads(gzip.decompress(payload))
            if isinstance(records, list):
                upload["records"] = len(records)
        except (OSError, EOFError, ValueError):
            pass
        state.gamelog_uploads.append(upload)
        if upload["records"] < 0:
            return 400, "the File part is no gzipped JSON array"
        return 200, "ok"
    return 400, "no File part"


def uploads(state, request):
    return {"uploads": list(state.gamelog_uploads)}


PATH_CALLS = [("/api/aar/", add)]
CONTROL = {"/_test/gamelog": uploads}
