// The floor for the start-up bench: the least a GLES program does before its first frame is on
// screen. SDL's offscreen driver as the game uses it headless, a GLES 3.0 context, one shader, one
// textured full-screen quad, the swap; then the same marker line the game logs, and it exits.
#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// The null length argument makes GL read text up to its terminating zero.
GLuint Compile(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}
}  // namespace

int main(int, char**) {
    // Both variables must be set before SDL_Init, which picks the video driver. The driver is
    // forced, while LP_NUM_THREADS keeps a value the caller already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    // These apply to the window and context made after them, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int w = 540, h = 960;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A null window also ends in the branch below, so one message covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare: no GLES 3.0 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);

    GLuint program = glCreateProgram();
    // Clip coordinates -1..1 become texture coordinates 0..1: p = -1 gives 0 and p = 1 gives 1.
    glAttachShader(program, Compile(GL_VERTEX_SHADER,
                                    "#version 300 es\n"
                                    "layout(location=0) in vec2 p; out vec2 uv;\n"
                                    "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                    "#version 300 es\n"
                                    "precision mediump float; in vec2 uv; uniform sampler2D t; out vec4 c;\n"
                                    "void main() { c = texture(t, uv); }\n"));
    glLinkProgram(program);

    std::vector<unsigned char> pixels(64 * 64 * 4);
    // The cast wraps at 256, so i = 37 gives 259 and stores 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // Strip order: the two triangles share the edge from bottom right to top left.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glViewport(0, 0, w, h);
    glClearColor(0.75f, 0.89f, 1.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window);
    // Waits for the drawing to be done, so the marker is not printed for a frame still queued.
    glFinish();
    // StartupBench looks for "First gameplay frame shown" on this stream; with other words it
    // would count the run as having drawn no frame.
    std::fprintf(stderr, "[info] First gameplay frame shown (frame 1)\n");
    std::fflush(stderr);

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
