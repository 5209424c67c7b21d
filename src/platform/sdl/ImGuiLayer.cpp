#include "platform/sdl/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"

namespace quarrow {
namespace {

// Pixel sizes each face is rasterised at; text in between is drawn from the next size up.
constexpr float kFontSizes[] = {16, 22, 30, 40, 54, 72};

bool Readable(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return f.good();
}

}  // namespace

std::filesystem::path ImGuiLayer::FontDir() {
    if (const char* dir = std::getenv("QUARROW_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(SDL_Window* window, SDL_GLContext context,
                                               std::string* error) {
    std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // screens are laid out by the game, not remembered by ImGui
    // No keyboard or gamepad navigation: Space, Return and the pad's South button are the
    // game's (shoot, buy), and must not also press whichever button was clicked last.
    layer->sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
    if (!layer->sdlBackend_) {
        if (error) *error = "the interface cannot start on this window";
        return nullptr;
    }
    layer->LoadFonts();
    std::string why;
    layer->gl_ = ImGuiRenderer::Create(&why);
    if (!layer->gl_) {
        if (error) *error = "the interface cannot start on this OpenGL context: " + why;
        return nullptr;
    }
    return layer;
}

ImGuiLayer::~ImGuiLayer() {
    gl_.reset();
    if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}

void ImGuiLayer::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    const std::filesystem::path dir = FontDir();
    const std::filesystem::path regular = dir / "DejaVuSans.ttf",
                                bold = dir / "DejaVuSans-Bold.ttf";
    for (const auto& [file, faces] :
         {std::pair{regular, &fonts_.regular}, std::pair{bold, &fonts_.bold}}) {
        if (!Readable(file)) {
            Log::Warningf("Font {} not found: using the built-in font", file.string());
            continue;
        }
        for (float size : kFontSizes) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 1;
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), size, &config))
                faces->push_back({size, f});
        }
    }
    if (fonts_.regular.empty()) {
        fonts_.bold.clear();  // the built-in font alone, for every weight
        io.Fonts->AddFontDefault();
    } else {
        io.FontDefault = fonts_.regular[1].font;
    }
}

void ImGuiLayer::ProcessEvent(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
}

void ImGuiLayer::NewFrame(float uiScale) {
    if (uiScale != styledScale_) {
        ui::ApplyImGuiStyle(style_, uiScale);
        styledScale_ = uiScale;
    }
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
    ImGui::Render();
}

void ImGuiLayer::Draw() {
    if (const ImDrawData* data = ImGui::GetDrawData()) gl_->Draw(*data);
}

bool ImGuiLayer::wantsMouse() const {
    return ImGui::GetIO().WantCaptureMouse;
}
bool ImGuiLayer::wantsText() const {
    return ImGui::GetIO().WantTextInput;
}

}  // namespace quarrow
