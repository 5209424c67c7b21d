#pragma once
// OpenGL through libepoxy, and the few helpers every part of the renderer uses.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

namespace quarrow::gl {

// Whether the current context is Mesa's software renderer (llvmpipe or softpipe: what a machine
// without a GPU, or CI, draws with).
bool IsSoftwareRenderer();

// An empty 2D texture of bytes (e.g. GL_RGBA8/GL_RGBA, GL_R8/GL_RED) with linear filtering and
// its edges clamped, left bound: the filtering the software renderer does fastest.
GLuint MakeByteTexture(GLenum internalFormat, GLenum format, int width, int height);

// A colour texture (RGBA8, linear filtering, edges clamped) and a depth renderbuffer attached to a
// new framebuffer, which is left bound. complete is false when the driver refuses the pair; the
// caller deletes the three names either way when done with them.
struct ColourDepthTarget {
    GLuint colour = 0, depth = 0, fbo = 0;
    bool complete = false;
};
ColourDepthTarget MakeColourDepthTarget(int width, int height);

// A linked program from vertex and fragment sources; 0 with the compiler's message in error.
GLuint BuildProgram(std::string_view name, const std::string& vertex, const std::string& fragment,
                    std::string* error);

// A program and its uniform locations looked up by name, cached.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Build(std::string_view name, const std::string& vertex, const std::string& fragment,
               std::string* error);
    void Use() const { glUseProgram(id_); }
    // Asks the driver once per name: the renderer sets dozens every frame.
    GLint Uniform(const char* name) const;
    GLuint id() const { return id_; }

private:
    struct Location {
        std::string name;
        GLint location;
    };
    GLuint id_ = 0;
    mutable std::vector<Location> uniforms_;
};

}  // namespace quarrow::gl
