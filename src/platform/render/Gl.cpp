/*
 * Compiles and links shader programs, makes the textures and framebuffers that draws go to, and
 * tells whether the context renders in software. Compile handles one stage, BuildProgram links two
 * of them, and Program holds the result with the uniform locations found so far. Failure comes
 * back as a 0 name or a false flag, with shader messages going to an optional string. The GL calls
 * act on the context current on the calling thread.
 */
#include "platform/render/Gl.h"

#include <fmt/format.h>

#include <vector>

namespace quarrow::gl {
namespace {

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The length includes the terminating null and is 0 when there is no log; at least one
        // zeroed char keeps data() a valid empty string.
        std::vector<char> log(std::size_t(std::max(length, 1)));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        if (error) *error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(std::string_view name, const std::string& vertex, const std::string& fragment,
                    std::string* error) {
    std::string why;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &why);
    if (!vs) {
        if (error) *error = fmt::format("{} vertex shader: {}", name, why);
        return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, &why);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = fmt::format("{} fragment shader: {}", name, why);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The program keeps attached shaders alive, so this only marks them: they go when the program
    // is deleted, on the failure path below too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = fmt::format("{} program: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(std::string_view name, const std::string& vertex, const std::string& fragment,
                    std::string* error) {
    // Locations belong to one linked program, so those of an earlier build must not be reused.
    uniforms_.clear();
    id_ = BuildProgram(name, vertex, fragment, error);
    return id_ != 0;
}

GLint Program::Uniform(const char* name) const {
    // A name the program lacks is cached as -1 too, which glUniform calls ignore.
    for (const Location& u : uniforms_)
        if (u.name == name) return u.location;
    const GLint location = glGetUniformLocation(id_, name);
    uniforms_.push_back({name, location});
    return location;
}

GLuint MakeByteTexture(GLenum internalFormat, GLenum format, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps; with only level 0 here, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

ColourDepthTarget MakeColourDepthTarget(int width, int height) {
    ColourDepthTarget t;
    t.colour = MakeByteTexture(GL_RGBA8, GL_RGBA, width, height);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // Asks about the bound framebuffer, so it must follow both attachments while fbo is bound.
    t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return t;
}

bool IsSoftwareRenderer() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null on error, which a string_view can't be built from; the empty name
    // matches nothing below, so the answer is false.
    const std::string_view renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string_view::npos ||
           renderer.find("softpipe") != std::string_view::npos ||
           renderer.find("Software") != std::string_view::npos;
}

}  // namespace quarrow::gl
