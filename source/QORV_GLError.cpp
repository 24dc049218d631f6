#include "QORV_GLError.h"

#include "QORV_LogChannel.h"

#include <GL/glew.h>

namespace QORV
{

namespace
{
LogChannel s_OpenGLLog("OPENGL");
}

void CheckGLError()
{
    // Only one error is read: further queued errors wait for the next call.
    const GLenum eError = glGetError();
    if (eError != GL_NO_ERROR)
        s_OpenGLLog.Write(LogChannel::ERROR, "An OpenGL error occurred: ", static_cast<unsigned>(eError));
}

} // namespace QORV
