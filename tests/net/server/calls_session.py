"""What the multiplayer session's tests look at on the test server.

JSON POST calls:
  /api/GameSession/login   the built-in log-in, with the keys of each body kept in order (never
                           the values: the password stays out of the server's memory)
Control paths:
  /_test/loginkeys     {"bodies": [[key, ...], ...]}: the keys of every log-in body since the reset
  /_test/versionblob   {"version", "blob": base64, "checksum": n}: keeps the blob as the version's
                       download and lists the version with that checksum, which need not be the
                       blob's (a corrupt download)
"""

import base64
import binascii
import sys


def reset(state):
    state.login_keys = []


def login(state, request):
    state.login_keys.append(list(request.keys()))
    # The built-in log-in of the server script, which runs as the main module.
    return sys.modules["__main__"].game_login(state, request)


def control_login_keys(state, request):
    return {"result": 0, "bodies": state.login_keys}


def control_version_blob(state, request):
    version = request.get("version")
    checksum = request.get("checksum")
    try:
        blob = base64.b64decode(request.get("blob", ""), validate=True)
    except (binascii.Error, ValueError, TypeError):
        return {"result": 19}
    if not isinstance(version, str) or not version or not isinstance(checksum, int):
        return {"result": 19}
    state.version_blobs[version] = blob
    state.versions.add(version)
    state.version_checks = [c for c in state.version_checks if c.get("version") != version]
    state.version_checks.append({"version": version, "checksum": checksum})
    return {"result": 0}


GAME_CALLS = {"/api/GameSession/login": login}
CONTROL = {
    "/_test/loginkeys": control_login_keys,
    "/_test/versionblob": control_version_blob,
}
