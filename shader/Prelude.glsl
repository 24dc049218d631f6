// What every program shares, compiled in front of each stage's own text (after the
// version line, which the loader supplies): the luma weights, the sun's colour and the
// footprint average's tap grid. Nothing here may use derivatives: vertex stages
// compile it too.

// Rec. 709 luma.
const vec3 kLumaWeights = vec3(0.2126, 0.7152, 0.0722);

float Luma(vec3 v3Color)
{
    return dot(v3Color, kLumaWeights);
}

// The sunlight that reaches the suit, the capsule and the visor, a little warm.
const vec3 kSunColor = vec3(1.15, 1.10, 1.03);

// Textures without mipmaps are averaged over a pixel's footprint where it spans more
// than this many texels, with at most this many taps a side.
const float kFootprintThreshold = 1.5;
const int kMaxFootprintTaps = 3;

// How many taps a side the footprint needs, given the texels it spans along the
// pixel's two screen axes: one where neither span passes the threshold.
ivec2 FootprintTaps(vec2 v2Span)
{
    bool bShrunk = max(v2Span.x, v2Span.y) > kFootprintThreshold;
    return bShrunk ? ivec2(clamp(ceil(v2Span), vec2(1.0), vec2(float(kMaxFootprintTaps)))) : ivec2(1);
}

// Where tap (x, y) of a grid of that many taps lies, as shares of the footprint's two
// axes (-0.5 to 0.5), tap centres spread evenly.
vec2 FootprintTapShare(int x, int y, ivec2 i2Taps)
{
    return (vec2(float(x), float(y)) + 0.5) / vec2(i2Taps) - 0.5;
}
