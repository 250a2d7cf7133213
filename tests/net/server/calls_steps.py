"""Step, turn and resynchronisation calls of the test game server.

Every call needs a session of a log-in ("SessionID" field or path part): 14 otherwise. A
challenge is one seeded with /_test/game (1 when unknown, 5 when its stage is 2).

  POST /api/GameMessage/send        multipart "SessionID", "ChallengeID", file "Content" (records:
                                    step index int32 LE, length uint16 LE, message): the steps are
                                    kept; 0, or 9 when every record was known already; 19 for
                                    records that do not add up. A resync request waiting for the
                                    challenge rides along as "resyncStep" (once).
  GET  /api/GameMessage/check/<session>/<challenge>/<first>/<version>
                                    [{"stepIndex", "content" (Base64)}] from the first index on, in
                                    index order; {"result": 21} when the challenge's version (set
                                    by /_test/steps) is newer than the caller's
  POST /api/GameChallenge/upload    multipart "File" and the turn fields: the current state becomes
                                    the old one; step, phasing slot, turn, winner, draw and stage
                                    (2 with a winner or a draw, else 1) come from the fields, and
                                    the challenge gets a new "gameStateId" (and "oldGameStateId")
  GET  /api/GameChallenge/download/<session>/<challenge>/<step>/<old step>
                                    the current state, or the old one for step -1; 404 without one
  POST /api/GameChallenge/uploadresync  multipart "File", "SessionID", "ChallengeID", "StepIndex":
                                    the state is held for that step
  GET  /api/GameChallenge/downloadresync/<session>/<challenge>/<step>
                                    the held state (the current state for its own step); else 25
                                    with the current state's step when the
                                    other participant uploaded a current state, else 24 (and the
                                    other participant's next send is asked for the step)

Control:
  /_test/steps     {"challenge": id, "steps": [{"stepIndex", "content"}] (content kept as given,
                   so it may be no Base64), "version": "x.y.z", "resyncStep": n (asked with the
                   next send reply), "resyncStates": {"step": Base64}, "current": {"step", "data"
                   (Base64), "by"}}; answers {"result": 0}
  /_test/checkshape {"doubled": bool, "reversed": bool, "corruptStep": n}: every later check reply
                   holds each step twice and/or runs backwards; the step corruptStep's hash (the
                   first 8 bytes of its message) is corrupted in the next reply that holds it, once
  /_test/stepstate {"challenge": id}: {"steps": {"index": Base64}, "turn": the last upload's fields,
                   "current": {"step", "size", "sha256"}, "old": {...}, "resync": {"step": size},
                   "sessions": [ids]}
"""

import base64
import email.parser
import email.policy
import hashlib
import struct


def reset(state):
    # challenge id -> {"steps": {index: Base64 text}, "version": tuple or None, "resyncAsk": step or
    # None, "resync": {step: bytes}, "current": {...} or None, "old": {...} or None, "turn": {...}}
    state.step_games = {}
    state.check_shape = {"doubled": False, "reversed": False, "corruptStep": None}
    state.next_state_id = 1


def _game(state, challenge):
    return state.step_games.setdefault(challenge, {
        "steps": {}, "version": None, "resyncAsk": None, "resync": {}, "current": None, "old": None,
        "turn": None})


def _challenge(state, challenge_id):
    for challenge in state.challenges:
        if isinstance(challenge, dict) and challenge.get("id") == challenge_id:
            return challenge
    return None


def _multipart(body):
    """Fields (name -> text) and files (name -> bytes) of a multipart body; the boundary is its
    first line, since the call modules see no headers."""
    fields, files = {}, {}
    first = body.split(b"\r\n", 1)[0]
    if not first.startswith(b"--"):
        return fields, files
    header = b"Content-Type: multipart/form-data; boundary=\"" + first[2:] + b"\"\r\n\r\n"
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(header + body)
    if not message.is_multipart():
        return fields, files
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        payload = part.get_payload(decode=True) or b""
        if part.get_filename() is None:
            fields[name] = payload.decode("utf-8", "replace")
        else:
            files[name] = payload
    return fields, files


def _version(text):
    try:
        return tuple(int(p) for p in text.split("."))
    except ValueError:
        return None


def _user(state, session):
    return state.sessions.get(session)


def _check_game(state, session, challenge_id):
    """The error reply, or None."""
    if _user(state, session) is None:
        return {"result": 14}
    challenge = _challenge(state, challenge_id)
    if challenge is None:
        return {"result": 1}
    if challenge.get("stage") == 2:
        return {"result": 5}
    return None


def _send(state, method, rest, body):
    fields, files = _multipart(body)
    refused = _check_game(state, fields.get("SessionID", ""), fields.get("ChallengeID", ""))
    if refused:
        return 200, refused
    content = files.get("Content", b"")
    game = _game(state, fields["ChallengeID"])
    records, offset = [], 0
    while offset < len(content):
        if offset + 6 > len(content):
            return 200, {"result": 19}
        index, length = struct.unpack_from("<iH", content, offset)
        if offset + 6 + length > len(content):
            return 200, {"result": 19}
        records.append((index, content[offset + 6:offset + 6 + length]))
        offset += 6 + length
    known = 0
    for index, message in records:
        text = base64.b64encode(message).decode()
        if game["steps"].get(index) == text:
            known += 1
        game["steps"][index] = text
    reply = {"result": 9 if records and known == len(records) else 0}
    if game["resyncAsk"] is not None:
        reply["resyncStep"] = game["resyncAsk"]
        game["resyncAsk"] = None
    return 200, reply


def _check(state, method, rest, body):
    parts = rest.split("/")
    if len(parts) != 4:
        return 404, "no such path"
    session, challenge_id, first, version = parts
    refused = _check_game(state, session, challenge_id)
    if refused and refused["result"] != 5:
        return 200, refused
    game = _game(state, challenge_id)
    caller = _version(version)
    if game["version"] is not None and (caller is None or caller < game["version"]):
        return 200, {"result": 21}
    try:
        first = int(first)
    except ValueError:
        return 200, {"result": 19}
    reply = [{"stepIndex": index, "content": text}
             for index, text in sorted(game["steps"].items()) if index >= first]
    shape = state.check_shape
    corrupt = shape.get("corruptStep")
    for entry in reply:
        if entry["stepIndex"] == corrupt:
            message = bytearray(base64.b64decode(entry["content"]))
            if len(message) >= 8:
                message[0] ^= 0xFF
            entry["content"] = base64.b64encode(bytes(message)).decode()
            shape["corruptStep"] = None
    if shape.get("doubled"):
        reply = [entry for entry in reply for _ in (0, 1)]
    if shape.get("reversed"):
        reply.reverse()
    return 200, reply


def _upload(state, method, rest, body):
    fields, files = _multipart(body)
    refused = _check_game(state, fields.get("SessionID", ""), fields.get("ChallengeID", ""))
    if refused:
        return 200, refused
    data = files.get("File", b"")
    if len(data) < 5:
        return 200, {"result": 7}
    challenge = _challenge(state, fields["ChallengeID"])
    game = _game(state, fields["ChallengeID"])
    try:
        step = int(fields.get("StepIndex", ""))
        winner = int(fields.get("WinnerSideIndex", "-1"))
        phasing = int(fields.get("PhasingSideIndex", ""))
        turn = int(fields.get("TurnNumber", ""))
    except ValueError:
        return 200, {"result": 19}
    draw = fields.get("Draw") == "1"
    game["old"] = game["current"]
    game["current"] = {"step": step, "data": data, "by": _user(state, fields["SessionID"])}
    game["turn"] = fields
    challenge["phasingSideIndex"] = phasing
    challenge["turnNumber"] = turn
    challenge["winnerSideIndex"] = winner
    challenge["draw"] = draw
    challenge["stage"] = 2 if winner >= 0 or draw else 1
    challenge["gameStateStepIndex"] = step
    if "gameStateId" in challenge and challenge["gameStateId"] != -1:
        challenge["oldGameStateId"] = challenge["gameStateId"]
    challenge["gameStateId"] = state.next_state_id
    state.next_state_id += 1
    game["uploads"] = game.get("uploads", 0) + 1
    if game["old"] is not None:
        challenge["oldGameStateStepIndex"] = game["old"]["step"]
    return 200, {"result": 0}


def _download(state, method, rest, body):
    parts = rest.split("/")
    if len(parts) != 4:
        return 404, "no such path"
    session, challenge_id, step, _old = parts
    refused = _check_game(state, session, challenge_id)
    if refused and refused["result"] != 5:
        return 200, refused
    game = _game(state, challenge_id)
    held = game["old"] if step == "-1" else game["current"]
    if held is None:
        return 404, "no such state"
    return 200, held["data"]


def _upload_resync(state, method, rest, body):
    fields, files = _multipart(body)
    refused = _check_game(state, fields.get("SessionID", ""), fields.get("ChallengeID", ""))
    if refused:
        return 200, refused
    data = files.get("File", b"")
    if len(data) < 5:
        return 200, {"result": 7}
    try:
        step = int(fields.get("StepIndex", ""))
    except ValueError:
        return 200, {"result": 19}
    _game(state, fields["ChallengeID"])["resync"][step] = data
    return 200, {"result": 0}


def _download_resync(state, method, rest, body):
    parts = rest.split("/")
    if len(parts) != 3:
        return 404, "no such path"
    session, challenge_id, step = parts
    refused = _check_game(state, session, challenge_id)
    if refused:
        return 200, refused
    try:
        step = int(step)
    except ValueError:
        return 200, {"result": 19}
    game = _game(state, challenge_id)
    if step in game["resync"]:
        return 200, game["resync"][step]
    current = game["current"]
    # The current state is the one held for its own step.
    if current is not None and current["step"] == step:
        return 200, current["data"]
    if current is not None and current.get("by") != _user(state, session):
        return 200, {"result": 25, "suggestedStepIndex": current["step"]}
    game["resyncAsk"] = step
    return 200, {"result": 24}


def _control_steps(state, request):
    game = _game(state, str(request.get("challenge", "")))
    for step in request.get("steps", []):
        game["steps"][int(step["stepIndex"])] = step["content"]
    if "version" in request:
        game["version"] = _version(request["version"])
    if "resyncStep" in request:
        game["resyncAsk"] = int(request["resyncStep"])
    for step, text in request.get("resyncStates", {}).items():
        game["resync"][int(step)] = base64.b64decode(text)
    if "current" in request:
        current = request["current"]
        game["old"] = game["current"]
        game["current"] = {"step": int(current["step"]), "data": base64.b64decode(current["data"]),
                           "by": current.get("by")}
    return {"result": 0}


def _control_check_shape(state, request):
    for key in ("doubled", "reversed"):
        if key in request:
            state.check_shape[key] = bool(request[key])
    if "corruptStep" in request:
        state.check_shape["corruptStep"] = int(request["corruptStep"])
    return {"result": 0}


def _summary(data):
    return {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


def _control_state(state, request):
    game = _game(state, str(request.get("challenge", "")))
    reply = {"result": 0, "steps": {str(k): v for k, v in sorted(game["steps"].items())},
             "turn": game["turn"], "resync": {str(k): len(v) for k, v in sorted(game["resync"].items())},
             "sessions": sorted(state.sessions), "uploads": game.get("uploads", 0)}
    for key in ("current", "old"):
        held = game[key]
        reply[key] = None if held is None else dict(_summary(held["data"]), step=held["step"])
    return reply


PATH_CALLS = [
    ("/api/GameMessage/send", _send),
    ("/api/GameMessage/check/", _check),
    ("/api/GameChallenge/uploadresync", _upload_resync),
    ("/api/GameChallenge/upload", _upload),
    ("/api/GameChallenge/downloadresync/", _download_resync),
    ("/api/GameChallenge/download/", _download),
]
CONTROL = {
    "/_test/steps": _control_steps,
    "/_test/stepstate": _control_state,
    "/_test/checkshape": _control_check_shape,
}
