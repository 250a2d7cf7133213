// Sine, cosine and arc tangents that give the same bits on every machine.
// Heights, line of sight and every rule value that is saved, hashed or sent
// must agree between the peers of a network game, and the C library's
// transcendental functions differ between libraries and versions. These are
// fixed polynomials evaluated in double precision in a fixed order of
// operations (only the four operations, sqrt and exact rounding steps), then
// rounded once to single precision: the result is the correctly rounded one
// for all but vanishingly rare inputs and identical everywhere. Needs the
// build's -ffp-contract=off, so that no step is fused.
#pragma once

namespace t2d::utils
{

// Radians. Accurate for |x| below about 1e6; beyond it still the same bits
// everywhere, only less accurate. NaN and infinities give NaN.
float detSin(float x);
float detCos(float x);
// The angle of (x, y) in (-pi, pi], with the signed-zero and infinity cases
// of the usual atan2; NaN when either argument is NaN.
float detAtan2(float y, float x);
float detAtan(float x);
// NaN outside [-1, 1].
float detAsin(float x);
float detAcos(float x);

} // namespace t2d::utils
