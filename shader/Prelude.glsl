// What every program shares, compiled in front of each stage's own text (after the
// version line and the stage's macro, VERTEX_STAGE or FRAGMENT_STAGE, which the loader
// supplies): the mesh attributes every vertex stage reads, the screen quad's vertex
// stage, the luma weights, the sun's colour, the footprint average's tap grid, the
// blur and the finished image's composite. Outside the fragment stage's part nothing may use derivatives.

#ifdef VERTEX_STAGE
// The attributes every mesh has (IModel's locations 0 and 1), and the texture
// coordinate most stages hand on.
layout(location = 0) in vec3 v3Position;
layout(location = 1) in vec2 texcoord;

out vec2 vTexCoord;

// The screen quad's vertex stage: its positions are already in clip space, so no
// matrix is uploaded.
void ScreenQuadVertex()
{
    vTexCoord = texcoord;
    gl_Position = vec4(v3Position, 1.0);
}
#endif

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

// What only fragment stages use: the blur and the finished image's composite. Their
// lookups take the level of detail from derivatives, which a vertex stage has not,
// so they stay out of it.
#ifdef FRAGMENT_STAGE
// The separable Gaussian blur along one axis (one texel of the image along it):
// 13 taps, sigma 2.5 texels, read with 7 fetches. Each off-centre fetch sits between
// two taps, weighted so that linear filtering returns their weighted sum (the image
// must be linearly filtered); weights sum to 1.
// Taps 0..6 weigh .161004, .148625, .116912, .078369, .044765, .021789, .009038.
const float kGaussCentreWeight = 0.161004;
const vec3 kGaussPairWeights = vec3(0.265537, 0.123134, 0.030827);
const vec3 kGaussPairOffsets = vec3(1.440286, 3.363547, 5.293178);

vec4 GaussBlur(sampler2D tImage, vec2 v2TexCoord, vec2 v2Axis)
{
    vec3 v3Sum = texture(tImage, v2TexCoord).rgb * kGaussCentreWeight;
    for (int i = 0; i < 3; ++i)
    {
        vec2 v2Offset = v2Axis * kGaussPairOffsets[i];
        v3Sum += (texture(tImage, v2TexCoord + v2Offset).rgb + texture(tImage, v2TexCoord - v2Offset).rgb)
               * kGaussPairWeights[i];
    }
    return vec4(v3Sum, 1.0);
}

// The finished image's composite, its last step before the window: each post-effect is
// one function here and one uniform that turns it on (named in its switch's row,
// source/QORV_Switches.cpp), called from Composite in order. With every post-effect off
// the composite is the identity, and the frame is copied into the window as it is.
uniform bool bVignette;

// The vignette: the picture darkens smoothly towards its corners, as through a lens,
// by up to kVignetteDarkening there; the middle keeps its colour.
const float kVignetteDarkening = 0.45;

vec3 Vignette(vec3 v3Color, vec2 v2ScreenCoord)
{
    float fToCorner = length(v2ScreenCoord - 0.5) / length(vec2(0.5)); // 0 in the middle, 1 in a corner
    return v3Color * (1.0 - kVignetteDarkening * smoothstep(0.35, 1.0, fToCorner));
}

vec4 Composite(vec4 v4Color, vec2 v2ScreenCoord)
{
    if (bVignette)
        v4Color.rgb = Vignette(v4Color.rgb, v2ScreenCoord);
    return v4Color;
}
#endif
