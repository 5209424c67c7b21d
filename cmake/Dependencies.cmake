# Every library comes from a Debian package (see scripts/bootstrap).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(box2d REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(PostgreSQL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)

# Dear ImGui: Debian ships the library plus its backends as sources only. libimgui.a rasterises
# fonts with stb (stb_truetype, stb_rect_pack), so every user of imgui links libstb after it.
find_library(STB_LIBRARY stb REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
add_library(imgui STATIC IMPORTED GLOBAL)
set_target_properties(imgui PROPERTIES IMPORTED_LOCATION ${IMGUI_LIBRARY}
                                       INTERFACE_LINK_LIBRARIES ${STB_LIBRARY}
                                       INTERFACE_INCLUDE_DIRECTORIES /usr/include/imgui)
# Only the SDL2 backend: the interface is drawn by the game's own OpenGL code (ImGuiRenderer).
set(IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
add_library(imgui_backends STATIC ${IMGUI_BACKENDS}/imgui_impl_sdl.cpp)
target_include_directories(imgui_backends SYSTEM PUBLIC /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(imgui_backends PUBLIC imgui SDL2::SDL2)
set_target_properties(imgui_backends PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(imgui_backends PRIVATE -w)

if(QUARROW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # -O1, as the sanitizers' own guides advise: the suite runs about three times faster than at
  # -O0 and the faults are still caught; -g1 keeps the line tables their reports print. At -O1
  # GCC's maybe-uninitialized analysis misfires inside libstdc++ (std::regex, std::function).
  add_compile_options(-O1 -g1 -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()
