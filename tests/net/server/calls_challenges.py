"""Challenge calls, content versions and content information for the test server.

JSON POST calls (every challenge call answers 13 for an unknown "SessionID"):
  /api/GameChallenge/issue        a new pre-game challenge with the caller in "ChallengerSideIndex"
                                  and the other slot open; "PhasingSideIndex", "SideCount",
                                  "ScenarioPath", "Version" as sent
  /api/GameChallenge/join         fills the open slot with the caller, stage 1 (1: no such
                                  challenge, 4: no open slot)
  /api/GameChallenge/initialise   23 for a force-builder challenge until both forces are in, 6 for
                                  a caller who is not the phasing participant while there is no
                                  state, else 0 (the game state comes with the first turn upload)
  /api/GameChallenge/cancel       removes the challenge (1: no such challenge)
  /api/GameChallenge/updateversion  20 when the challenge is on that version already, else the
                                  challenge takes the version and forgets its old state
  /api/GameChallenge/getforce     {"fbChallenge": the seeded settings with "challengeId"}
  /api/GameChallenge/uploadforce  0 (the force kept for the caller's slot), 1 (no such challenge),
                                  3 (the challenge is no force-builder one or has both forces),
                                  14 (an empty "ForceJSON")
  /api/GameVersion/content-info, /api/GameVersion/forcebuilder-info
                                  0, the JSON text kept
Other methods:
  GET  /api/GameChallenge/list/<session>/<product>/<stage>  the challenges at that stage that
                                  name the user (every pre-game one), with "users" and
                                  "versionChecks"
  POST /api/GameVersion/add       multipart: "SessionID", "MultiplayerProduct", "Version",
                                  "Checksum" and the file "Content": the blob is kept, the version
                                  known, its check listed; result 0 with "versionChecks"
  GET  /api/GameVersion/download/<session>/<product>/<version>  the kept blob; 404 when none
Control paths:
  /_test/forcebuilder  {"challengeId", "settings": {...}}: marks the challenge a force-builder one
                       with those settings
  /_test/challenges    the server's challenges, forces and kept information texts
  /_test/lastbody      {"path": "/api/..."}: the keys of the last JSON body of that path, in order
  /_test/callfault     {"prefix": "/api/...", "count": n, "status": s, "body": text}: the next n
                       requests of the list, add and download calls under the prefix (whose
                       paths hold the session id) get that answer
"""

import email.parser
import email.policy
import json

SIDE_COUNT_LIMIT = 16


def reset(state):
    state.forces = {}
    state.force_settings = {}
    state.version_blobs = {}
    state.infos = []
    state.last_bodies = {}
    state.next_challenge = 1
    state.call_faults = []


def _user(state, request):
    session = request.get("SessionID")
    return state.sessions.get(session) if isinstance(session, str) else None


def _find(state, challenge_id):
    for challenge in state.challenges:
        if isinstance(challenge, dict) and challenge.get("id") == challenge_id:
            return challenge
    return None


def _int(request, key, default=0):
    value = request.get(key, default)
    return value if isinstance(value, int) and not isinstance(value, bool) else default


def _recorded(path, call, needs_session=True):
    def handle(state, request):
        state.last_bodies[path] = list(request.keys())
        user = _user(state, request)
        if user is None and needs_session:
            return {"result": 13}
        return call(state, request, user)
    return handle


def issue(state, request, user):
    count = _int(request, "SideCount", 2)
    challenger = _int(request, "ChallengerSideIndex")
    if not 0 < count <= SIDE_COUNT_LIMIT or not 0 <= challenger < count:
        return {"result": 19}
    challenge_id = "c%d" % state.next_challenge
    state.next_challenge += 1
    state.challenges.append({
        "id": challenge_id,
        "scenarioPath": request.get("ScenarioPath", ""),
        "sideCount": count,
        "stage": 0,
        "challengerSideIndex": challenger,
        "phasingSideIndex": _int(request, "PhasingSideIndex"),
        "version": request.get("Version", ""),
        "participants": [{"sideIndex": i, "userName": user if i == challenger else ""} for i in range(count)],
    })
    return {"result": 0, "challengeId": challenge_id}


def join(state, request, user):
    challenge = _find(state, request.get("ChallengeID"))
    if challenge is None:
        return {"result": 1}
    for participant in challenge.get("participants", []):
        if not participant.get("userName"):
            participant["userName"] = user
            challenge["stage"] = 1
            challenge["version"] = request.get("Version", challenge.get("version", ""))
            return {"result": 0}
    return {"result": 4}


def _slot_of(challenge, user):
    for participant in challenge.get("participants", []):
        if participant.get("userName") == user:
            return participant.get("sideIndex")
    return None


def initialise(state, request, user):
    challenge = _find(state, request.get("ChallengeID"))
    if challenge is None:
        return {"result": 1}
    if challenge.get("forceBuilderChallenge") is not None:
        forces = state.forces.get(challenge["id"], {})
        if len(forces) < challenge.get("sideCount", 2):
            return {"result": 23}
    if challenge.get("gameStateId", -1) == -1 and _slot_of(challenge, user) != challenge.get("phasingSideIndex"):
        return {"result": 6}
    challenge["initialised"] = True
    return {"result": 0}


def cancel(state, request, user):
    challenge = _find(state, request.get("ChallengeID"))
    if challenge is None:
        return {"result": 1}
    state.challenges.remove(challenge)
    return {"result": 0}


def update_version(state, request, user):
    challenge = _find(state, request.get("ChallengeID"))
    if challenge is None:
        return {"result": 1}
    version = request.get("Version", "")
    if challenge.get("version") == version:
        return {"result": 20}
    challenge["version"] = version
    challenge["oldGameStateId"] = -1
    return {"result": 0}


def get_force(state, request, user):
    challenge_id = request.get("ChallengeID")
    settings = state.force_settings.get(challenge_id)
    if settings is None:
        return {"result": 1}
    return {"result": 0, "fbChallenge": dict(settings, challengeId=challenge_id)}


def upload_force(state, request, user):
    challenge = _find(state, request.get("ChallengeID"))
    if challenge is None:
        return {"result": 1}
    force = request.get("ForceJSON", "")
    if not isinstance(force, str) or not force:
        return {"result": 14}
    forces = state.forces.setdefault(challenge["id"], {})
    slot = _slot_of(challenge, user)
    if challenge.get("forceBuilderChallenge") is None or slot is None or len(forces) >= challenge.get("sideCount", 2):
        return {"result": 3}
    forces[str(slot)] = force
    return {"result": 0}


def information(kind):
    def handle(state, request, user):
        key = "ContentInfoJson" if kind == "content" else "ForceBuilderInfoJson"
        state.infos.append({"kind": kind, "json": request.get(key, "")})
        return {"result": 0}
    return handle


def _with_faults(prefix, call):
    def handle(state, method, rest, body):
        for fault in state.call_faults:
            if (prefix + rest).startswith(fault["prefix"]) and fault["count"] > 0:
                fault["count"] -= 1
                return int(fault.get("status", 500)), fault.get("body", "").encode()
        return call(state, method, rest, body)
    return handle


def list_challenges(state, method, rest, body):
    parts = rest.split("/")
    if method != "GET" or len(parts) != 3 or not parts[2].isdigit():
        return 404, "no such list"
    user = state.sessions.get(parts[0])
    if user is None:
        return 200, {"result": 13}
    stage = int(parts[2])

    def shown(challenge):
        if not isinstance(challenge, dict) or challenge.get("stage", 0) != stage:
            return False
        named = any(isinstance(p, dict) and p.get("userName") == user for p in challenge.get("participants", []))
        return named or stage == 0

    return 200, {
        "result": 0,
        "challenges": [c for c in state.challenges if shown(c)],
        "users": [{"userName": n, "displayName": u["displayName"]} for n, u in sorted(state.users.items())],
        "versionChecks": state.version_checks,
    }


def _multipart(headers_body):
    content_type, body = headers_body
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    fields, files = {}, {}
    if not message.is_multipart():
        return fields, files
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        payload = part.get_payload(decode=True) or b""
        if part.get_filename() is None:
            fields[name] = payload.decode(errors="replace")
        else:
            files[name] = payload
    return fields, files


def add_version(state, method, rest, body):
    if method != "POST" or rest:
        return 404, "no such call"
    # The content type with its boundary is not handed to path calls: find it in the body.
    boundary = body.split(b"\r\n", 1)[0][2:] if body.startswith(b"--") else b""
    fields, files = _multipart(("multipart/form-data; boundary=" + boundary.decode(errors="replace"), body))
    if state.sessions.get(fields.get("SessionID")) is None:
        return 200, {"result": 13}
    version = fields.get("Version", "")
    checksum = fields.get("Checksum", "")
    if not version or not checksum.isdigit() or "Content" not in files:
        return 200, {"result": 19}
    state.version_blobs[version] = files["Content"]
    state.versions.add(version)
    state.version_checks = [c for c in state.version_checks if c.get("version") != version]
    state.version_checks.append({"version": version, "checksum": int(checksum)})
    return 200, {"result": 0, "versionChecks": state.version_checks}


def download_version(state, method, rest, body):
    parts = rest.split("/")
    if method != "GET" or len(parts) != 3:
        return 404, "no such version"
    if state.sessions.get(parts[0]) is None:
        return 403, "no such session"
    blob = state.version_blobs.get(parts[2])
    if blob is None:
        return 404, "no such version"
    return 200, blob


def control_force_builder(state, request):
    challenge = _find(state, request.get("challengeId"))
    settings = request.get("settings")
    if challenge is None or not isinstance(settings, dict):
        return {"result": 1}
    challenge["forceBuilderChallenge"] = True
    state.force_settings[challenge["id"]] = settings
    return {"result": 0}


def control_call_fault(state, request):
    prefix = request.get("prefix")
    if not isinstance(prefix, str) or not prefix:
        return {"result": 19}
    state.call_faults.append({"prefix": prefix, "count": int(request.get("count", 1)),
                              "status": request.get("status", 500), "body": request.get("body", "")})
    return {"result": 0}


def control_challenges(state, request):
    return {"result": 0, "challenges": state.challenges, "forces": state.forces, "infos": state.infos}


def control_last_body(state, request):
    return {"result": 0, "keys": state.last_bodies.get(request.get("path"), [])}


_CALLS = {
    "/api/GameChallenge/issue": issue,
    "/api/GameChallenge/join": join,
    "/api/GameChallenge/initialise": initialise,
    "/api/GameChallenge/cancel": cancel,
    "/api/GameChallenge/updateversion": update_version,
    "/api/GameChallenge/getforce": get_force,
    "/api/GameChallenge/uploadforce": upload_force,
    "/api/GameVersion/content-info": information("content"),
    "/api/GameVersion/forcebuilder-info": information("forcebuilder"),
}
GAME_CALLS = {path: _recorded(path, call, "/GameChallenge/" in path) for path, call in _CALLS.items()}
PATH_CALLS = [(prefix, _with_faults(prefix, call)) for prefix, call in (
    ("/api/GameChallenge/list/", list_challenges),
    ("/api/GameVersion/add", add_version),
    ("/api/GameVersion/download/", download_version),
)]
CONTROL = {
    "/_test/forcebuilder": control_force_builder,
    "/_test/challenges": control_challenges,
    "/_test/lastbody": control_last_body,
    "/_test/callfault": control_call_fault,
}
