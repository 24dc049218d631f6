/*
 * Supplies the version line and default precisions that GLSL text is compiled under, with desktop
 * or WebGL2 chosen at build time by __EMSCRIPTEN__.
 */
#include "QORV_ShaderDialect.h"

namespace QORV
{

const char* ShaderDialect::WebHeader()
{
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp samplerCube;\n"
           "precision highp sampler2DArray;\n"
           "precision highp sampler2DShadow;\n";
}

const char* ShaderDialect::VersionLines()
{
#ifdef __EMSCRIPTEN__
    return WebHeader();
#else
    return "#version 330 core\n";
#endif
}

std::string ShaderDialect::Adapt(std::string source)
{
#ifdef __EMSCRIPTEN__
    const size_t nVersion = source.find("#version");
    // Done before the header goes in, or find would meet the header's own version line; a match in
    // mid-line stays.
    if (nVersion != std::string::npos && (nVersion == 0 || source[nVersion - 1] == '\n'))
        source.replace(nVersion, 0, "//");
    source.insert(0, WebHeader());
#endif
    return source;
}

} // namespace QORV
