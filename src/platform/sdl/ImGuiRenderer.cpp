/*
 * Turns one frame of ImGui draw lists into OpenGL draw calls. Create builds two programs over one
 * vertex shader, uploads the font atlas and sets up a vertex array. Draw then saves the OpenGL
 * state, sets its own, copies the lists into the buffers and walks their commands. Commands on the
 * font atlas are split into runs of solid and textured triangles, while commands on other textures
 * go out whole. using_ mirrors the program OpenGL has active, so it holds true only inside Draw,
 * which sets it before the first command.
 */
#include "platform/sdl/ImGuiRenderer.h"

#include <cstddef>
#include <cstdint>

namespace quarrow {
namespace {

// Shared by both programs, so its attribute locations 0, 1 and 2 must match those Create sets up.
// On a 1280 x 720 display with origin (0, 0), uScale is (2/1280, -2/720): point (0, 0) lands on
// (-1, 1), the top left, and (1280, 720) on (1, -1), the bottom right.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uOrigin;  // the display's top left
uniform vec2 uScale;   // 2 / the display's size, y turned over
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4((aPos - uOrigin) * uScale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// Glyph texels in the RGBA atlas are white with their coverage in alpha, so the product is the
// vertex colour, faded at the glyph's edges.
constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";

// ImGui's solid fills sample the atlas's white texel: drawn without the texture, the software
// renderer fetches no texels for them.
constexpr const char* kPlainFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// Undoes the cast in UploadFonts, which stores the texture's OpenGL name as the ImTextureID
// itself, not as a pointer to anything.
GLuint TextureOf(const ImDrawCmd& cmd) {
    return GLuint(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
}

// Triangle t of the indices has every corner on the white texel.
bool Solid(const ImDrawVert* vertices, const ImDrawIdx* indices, unsigned t, ImVec2 white) {
    // t is the position of the triangle's first index, not a count of triangles: the second
    // triangle has t = 3. An exact comparison is enough, because ImGui copies the white texel's
    // coordinates unchanged into its fills, and a triangle that fails the test is simply drawn
    // with the texture.
    for (unsigned k = 0; k < 3; ++k) {
        const ImVec2 uv = vertices[indices[t + k]].uv;
        if (uv.x != white.x || uv.y != white.y) return false;
    }
    return true;
}

// The state Draw changes, as it was before.
struct SavedState {
    GLint program, vao, arrayBuffer, texture, activeTexture, viewport[4], scissor[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquation;
    GLboolean blend, cull, depth, stencil, scissorTest;

    // Tied to scope: Draw declares one before its first state change, and the destructor puts the
    // values back when Draw returns.
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        // Read before switching to unit 0. The other way round, the caller's active unit would be
        // lost and unit 0 restored in its place.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquation);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    }

    ~SavedState() {
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        // Unit 0 is still active here, so this rebinds the texture that was read from it. Only
        // then may the active unit go back to the caller's.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glBlendEquation(GLenum(blendEquation));
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha),
                            GLenum(blendDstAlpha));
        Set(GL_BLEND, blend);
        Set(GL_CULL_FACE, cull);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_STENCIL_TEST, stencil);
        Set(GL_SCISSOR_TEST, scissorTest);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    static void Set(GLenum capability, GLboolean on) {
        if (on) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    }
};

}  // namespace

// Needs a current OpenGL context and a current ImGui context whose fonts are already added, as the
// atlas is baked and uploaded here. On each early return the half-built renderer is destroyed, and
// its destructor copes because OpenGL ignores deleting the name 0.
std::unique_ptr<ImGuiRenderer> ImGuiRenderer::Create(std::string* error) {
    std::unique_ptr<ImGuiRenderer> r(new ImGuiRenderer());
    if (!r->program_.Build("interface", kVertex, kFragment, error)) return nullptr;
    if (!r->plain_.Build("interface fill", kVertex, kPlainFragment, error)) return nullptr;
    if (!r->UploadFonts()) {
        if (error) *error = "the interface's font atlas cannot be uploaded";
        return nullptr;
    }
    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vertices_);
    glGenBuffers(1, &r->indices_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->indices_);  // part of the vertex array's state
    const auto stride = GLsizei(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes that GL_TRUE normalises, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    // Unbound so that a later element buffer binding elsewhere cannot replace the one this vertex
    // array remembers.
    glBindVertexArray(0);
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "quarrow";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // large lists keep 16-bit indices
    return r;
}

// Must run while the OpenGL context is current. If the ImGui context still exists, its atlas first
// drops the texture's name, so that it does not keep one that is about to be deleted.
ImGuiRenderer::~ImGuiRenderer() {
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(ImTextureID(nullptr));
    glDeleteTextures(1, &fontTexture_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
    glDeleteVertexArrays(1, &vao_);
}

// Asking for the pixels builds the atlas if that has not happened yet, so fonts added later would
// be missing from this texture. The atlas owns the pixels; they are only read here.
bool ImGuiRenderer::UploadFonts() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return false;
    fontTexture_ = gl::MakeByteTexture(GL_RGBA8, GL_RGBA, width, height);
    // Rows are width * 4 bytes, tightly packed. Values left by another upload could make OpenGL
    // skip bytes between rows and shear the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    atlas.SetTexID(ImTextureID(std::uintptr_t(fontTexture_)));
    return glGetError() == GL_NO_ERROR;
}

// Sizes the viewport in framebuffer pixels while the shader works in ImGui's display units: a 1280
// x 720 display at scale 2 gives a 2560 x 1440 viewport. A minimised window or a frame without
// vertices returns before any state is touched, which also keeps the divisions by the display size
// away from zero.
void ImGuiRenderer::Draw(const ImDrawData& data) {
    const int width = int(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = int(data.DisplaySize.y * data.FramebufferScale.y);
    if (width <= 0 || height <= 0 || data.TotalVtxCount == 0) return;
    SavedState saved;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // The order matters: program_ comes last and stays active, which the uTexture uniform and the
    // value given to using_ below rely on.
    for (gl::Program* p : {&plain_, &program_}) {
        p->Use();
        glUniform2f(p->Uniform("uOrigin"), data.DisplayPos.x, data.DisplayPos.y);
        glUniform2f(p->Uniform("uScale"), 2.0f / data.DisplaySize.x, -2.0f / data.DisplaySize.y);
    }
    glUniform1i(program_.Uniform("uTexture"), 0);
    using_ = &program_;
    // Must come before Upload: the element buffer is reached through the vertex array, so without
    // it the index data would have no buffer of ours to go to.
    glBindVertexArray(vao_);
    Upload(data);
    DrawCommands(data, height);
}

// Fresh storage each frame, filled list by list: the last frame's may still be read.
void ImGuiRenderer::Upload(const ImDrawData& data) {
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.TotalVtxCount) * GLsizeiptr(sizeof(ImDrawVert)),
                 nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(data.TotalIdxCount) * GLsizeiptr(sizeof(ImDrawIdx)), nullptr,
                 GL_STREAM_DRAW);
    // Byte offsets of the next list. Lists are packed in the order DrawCommands walks them, and
    // its running totals must advance in step with these.
    GLintptr vertexAt = 0, indexAt = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const auto vertexBytes = GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert));
        const auto indexBytes = GLsizeiptr(list.IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx));
        glBufferSubData(GL_ARRAY_BUFFER, vertexAt, vertexBytes, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexAt, indexBytes, list.IdxBuffer.Data);
        vertexAt += vertexBytes;
        indexAt += indexBytes;
    }
}

// Indices count from the start of their own list, so each draw adds the sizes of the lists before
// it. If the first list has 100 vertices and 150 indices, the second draws from index 150 with
// base vertex 100, plus the command's own offsets.
void ImGuiRenderer::DrawCommands(const ImDrawData& data, int framebufferHeight) {
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    GLuint boundTexture = 0;
    GLint firstVertex = 0;
    std::size_t firstIndex = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (cmd.UserCallback || x1 <= x0 || y1 <= y0) continue;
            // OpenGL measures the scissor box from the bottom left, ImGui from the top left. In a
            // framebuffer 720 high, a clip from y 10 to 110 becomes a box starting at 610 and 100
            // high.
            glScissor(int(x0), int(float(framebufferHeight) - y1), int(x1 - x0), int(y1 - y0));
            if (TextureOf(cmd) != boundTexture) {
                boundTexture = TextureOf(cmd);
                glBindTexture(GL_TEXTURE_2D, boundTexture);
            }
            const std::size_t at = firstIndex + cmd.IdxOffset;
            const GLint base = firstVertex + GLint(cmd.VtxOffset);
            if (boundTexture == fontTexture_) {
                DrawFontRuns(list, cmd, at, base);
            } else {
                Use(program_);
                DrawRange(at, cmd.ElemCount, base);
            }
        }
        firstVertex += list.VtxBuffer.Size;
        firstIndex += std::size_t(list.IdxBuffer.Size);
    }
}

// The command's triangles in runs, each with the program it needs, in their order.
void ImGuiRenderer::DrawFontRuns(const ImDrawList& list, const ImDrawCmd& cmd, std::size_t at,
                                 GLint base) {
    // Example with 12 indices, two solid triangles and then two of text: at t = 6 the kind
    // changes, so indices 0 to 5 are drawn plain and start becomes 6; the draw after the loop
    // sends 6 to 11 with the texture. Keeping the order matters because later triangles blend over
    // earlier ones.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
    const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
    unsigned start = 0;
    bool solid = cmd.ElemCount >= 3 && Solid(vertices, indices, 0, white);
    for (unsigned t = 3; t + 2 < cmd.ElemCount; t += 3) {
        const bool s = Solid(vertices, indices, t, white);
        if (s == solid) continue;
        Use(solid ? plain_ : program_);
        DrawRange(at + start, t - start, base);
        start = t;
        solid = s;
    }
    Use(solid ? plain_ : program_);
    DrawRange(at + start, cmd.ElemCount - start, base);
}

// The pointer argument is a byte offset into the bound element buffer: with 16-bit indices,
// firstIndex 150 becomes byte 300.
void ImGuiRenderer::DrawRange(std::size_t firstIndex, unsigned count, GLint baseVertex) {
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count), indexType,
                             reinterpret_cast<void*>(firstIndex * sizeof(ImDrawIdx)), baseVertex);
}

// Skips the switch when the program is already active, which helps where neighbouring commands
// need the same one. A direct Program::Use during a draw would leave using_ out of date.
void ImGuiRenderer::Use(gl::Program& program) {
    if (using_ == &program) return;
    program.Use();
    using_ = &program;
}

}  // namespace quarrow
