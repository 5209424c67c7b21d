#pragma once
// OpenGL through libepoxy, and the few helpers every part of the renderer uses.
#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace quarrow::gl {

// Whether the current context is Mesa's software renderer (llvmpipe or softpipe: what a machine
// without a GPU, or CI, draws with).
bool IsSoftwareRenderer();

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
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace quarrow::gl
