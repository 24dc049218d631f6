// The GLSL that the context compiles: the desktop's "#version 330 core" as written in
// the shader sources, or, for WebGL2, the same text under a "#version 300 es" header
// with default precisions (there the version line must come first, before any comment).
#pragma once

#include <string>

namespace QORV
{

class ShaderDialect
{
public:
    // The lines a WebGL2 shader starts with: its version and default precisions.
    static const char* WebHeader();

    // What every stage of a shader file starts with, whatever the file's own first line
    // says: "#version 330 core", or WebHeader() for WebGL2.
    static const char* VersionLines();

    // The shader's text as this context compiles it: unchanged for desktop GL; for
    // WebGL2 behind WebHeader(), with its own "#version" line turned into a comment.
    static std::string Adapt(std::string source);
};

} // namespace QORV
