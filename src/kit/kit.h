#pragma once
// The platform kit: window, input, clock, images, text and sound.
//
// The game talks to the platform only through these functions. Two backends
// define them: the SDL2 backend (zelvora_kit_sdl) for the real game and a
// recording fake (zelvora_kit_fake, see fake_kit.h) for tests and benchmarks.
// A program links exactly one of them.
//
// Conventions: handles are non-negative ints, -1 means "none" or "failed";
// every operation returns -1 on failure unless its comment names a result.
// Text is UTF-8. Coordinates are pixels of the 800 x 600 drawing space.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using KitColour = std::uint32_t;  // 0x00RRGGBB

// Scan codes the game reads with KitKeyDown.
inline constexpr int kKeyEscape = 1;
inline constexpr int kKeyEnter = 28;
inline constexpr int kKeyLeftAlt = 56;
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyF11 = 87;
inline constexpr int kKeyRightAlt = 184;
inline constexpr int kKeyF = 33;
inline constexpr int kKeyBackspace = 14;

// Bits of KitMouseButtons.
inline constexpr int kMouseLeft = 1;
inline constexpr int kMouseRight = 2;
inline constexpr int kMouseMiddle = 4;

// Play types of KitPlaySound.
inline constexpr int kPlayOnce = 1;
inline constexpr int kPlayLoop = 3;

// --- Set-up (the calls above KitStart are made before it) ------------------
int KitSetWindowTitle(std::string_view title);
// Takes the window icon from a PNG picture, read when the window opens; a
// missing picture leaves the window without an icon.
int KitSetIcon(std::string_view picturePath);
// The logical drawing space the picture is laid out in (800 x 600 for the game).
int KitSetScreenMode(int width, int height);
// 1 window, 0 full screen (desktop full screen). Before KitStart it picks the
// starting mode; afterwards it switches at once, and the caller sets the draw
// target, font size and pointer visibility again. The picture keeps its
// letterbox and KitMousePosition its mapping in either mode. In a browser the
// page's full screen follows at the player's next input (the key coming up):
// browsers grant it only inside one.
int KitChangeWindowMode(int windowed);
// 1: the window may be resized; the picture is scaled with letterboxing and
// mouse positions stay in the logical drawing space.
int KitAllowWindowResize(int allow);
// Hints that the picture (KitLoadImage, KitLoadImageCells, KitShowImageFile)
// or the sound (KitLoadSound) at `path` will be loaded soon, so the kit may
// decode it ahead on other threads, best begun before KitStart while the
// window opens. The load gives the same handle and result as without the
// hint; one hint serves one load of that path, and loads past it decode then.
int KitPrefetchImage(std::string_view path);
int KitPrefetchSound(std::string_view path);
int KitStart();     // opens the window, starts drawing, sound and input; -1 on failure
// Why the last KitStart failed, in one line for the player (empty after a success).
std::string_view KitStartError();
// Starts without window, display or sound, for running the rules alone: text
// is measured with the same fonts as KitStart's, pictures load with their
// sizes, and every draw, sound and wait does nothing at once. Input reads as
// nothing pressed. -1 when no font can be found.
int KitStartHeadless();
int KitShutdown();  // ends the kit and releases every handle

// --- Frame ----------------------------------------------------------------
int KitPumpMessages();  // handles pending window events; non-zero once the window was closed
int KitSetDrawTarget();          // draws go to the back buffer, the one target there is
int KitClearScreen();            // whole back buffer to black
int KitFlip();                   // presents the back buffer
std::int32_t KitNowMs();         // millisecond counter, low 31 bits
// The wall clock: seconds since 1970-01-01 00:00 UTC, as the system keeps it
// (a player may have set it wrong; nothing here is checked).
std::int64_t KitUtcSeconds();
int KitWait(int milliseconds);   // waits while still handling window events
int KitRandom(int n);            // uniform on 0..n inclusive; the kit seeds itself
// 64 bits from the system's own source of randomness, a new value every call:
// the seed of a game the player did not ask a seed for.
std::uint64_t KitSeed();

// Milliseconds from `from` to `to` on the 31-bit KitNowMs counter, safe across its wrap.
inline std::int32_t KitElapsedMs(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)) &
                                   0x7FFFFFFFu);
}

// --- Input ----------------------------------------------------------------
// No press is lost, however short. Input is read by frames: KitPumpMessages
// collects presses, and the queries KitKeyDown, KitMouseButtons and
// KitFocusLost made between two pumps form one frame's read. The first
// KitPumpMessages after a read forgets what that read saw, then collects
// anew; pumps with no read between them (KitWait's, while a frame waits for
// its end, and those of frames that hold a still picture) keep collecting.
// So, for every key and button:
//   - it reads as held if it is held now or was pressed at any moment since
//     the previous frame's read;
//   - a press and release inside one frame read as held in that frame and
//     released in the next, so the game sees one click;
//   - two whole clicks (or taps) inside one frame read the same way: one click;
//   - a held button released and pressed again inside one frame reads as held
//     throughout, so that second press is not a new click either.
int KitKeyDown(int scanCode);                // 1 while held, or pressed since the previous frame's read
int KitMousePosition(int& x, int& y);        // in the drawing space; outside 0..799/0..599 over the bars
int KitMouseButtons();                       // kMouseLeft | kMouseRight | kMouseMiddle, held as KitKeyDown
// 1 when the window lost the input focus, was minimised or was hidden (a
// browser tab put in the background) since the previous frame's read (latched
// like a press), else 0.
int KitFocusLost();
int KitShowCursor(int show);                 // system pointer over the window
// The path of the oldest file or folder dropped on the window and not yet
// taken, or empty when none waits. Drops wait until taken, whatever frames
// pass; past kMaxWaitingDrops waiting, later ones are let go.
inline constexpr int kMaxWaitingDrops = 16;
std::string KitTakeDroppedFile();

// --- Typed text -------------------------------------------------------------
// Off until KitStartTextInput: while on, the characters the player types (by
// the system's keyboard layout and input method; on a phone, its on-screen
// keyboard) are kept in order until taken. Keys still read as KitKeyDown says,
// and erasing is the game's own (kKeyBackspace). KitStopTextInput throws away
// what was not taken. At most kMaxTypedBytes wait; typing past them is lost.
inline constexpr std::size_t kMaxTypedBytes = 256;
int KitStartTextInput();
int KitStopTextInput();
// The UTF-8 typed since the last take, whole characters only; empty when none.
std::string KitTakeTypedText();
// 1 while text input is on, else 0.
int KitTextInputOn();

// --- Network --------------------------------------------------------------
// HTTP exchanges that never hold up a frame: KitHttpSend hands a request to
// the platform and returns at once; the answer is polled in a later frame.
// Nothing is sent unless the game sends it, and sending needs no KitStart.
struct KitHttpRequest {
  std::string method = "GET";
  std::string url;                   // http:// or https://
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // bytes, sent as they are
  // The whole exchange, connecting included; past it the answer is status 0.
  int timeoutMs = 5000;
};
struct KitHttpAnswer {
  int status = 0;     // the HTTP status; 0 when no answer came (unreachable, timed out, refused by the browser)
  std::string body;   // the answer's bytes
  std::string error;  // with status 0: why, in one line
};
// A handle to poll, or -1 when this platform sends nothing.
int KitHttpSend(const KitHttpRequest& request);
// 0 while the answer is on its way; 1 with it in `answer`, which releases the
// handle; -1 for a handle that is not waiting (never sent, already taken).
int KitHttpPoll(int handle, KitHttpAnswer& answer);
// Gives up on an exchange: its answer is thrown away when it comes, and the
// handle is released. KitShutdown gives up on every exchange and returns
// without waiting for the network.
int KitHttpForget(int handle);

// --- Files ----------------------------------------------------------------
// Makes the files written so far outlast the program where the platform keeps
// them apart from the file system the game writes (in the browser, its own
// storage, copied to in the background). On a desktop a written file is
// already kept, so this does nothing. 0; -1 when the platform keeps nothing.
int KitKeepWrittenFiles();

// --- Images ---------------------------------------------------------------
int KitLoadImage(std::string_view path);  // PNG; handle or -1
// Cuts `count` cells of cellWidth x cellHeight, row by row, left to right, into
// handles[0..count-1]. Returns 0, or -1 (every handle -1) when the file fails.
int KitLoadImageCells(std::string_view path, int count, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles);
int KitImageSize(int handle, int& width, int& height);
int KitDeleteAllImages();
int KitSetBlend(int mode, int param);        // applies to the draws that follow
int KitSetBright(int red, int green, int blue);
int KitDrawImage(int x, int y, int handle, int transparent);
// Loads a picture, draws it once at (x, y) and releases it; draws nothing when it cannot be read.
int KitShowImageFile(int x, int y, std::string_view path, int transparent);

// --- Text -----------------------------------------------------------------
KitColour KitColor(int red, int green, int blue);
// Empty or unknown face names give the default Japanese-capable face.
int KitSetFontFace(std::string_view utf8Name);
// 0 or less gives 16; sizes past kMaxFontSize draw at that size, so a damaged
// settings file cannot make text unmeasurable or enormous.
inline constexpr int kMaxFontSize = 256;
int KitSetFontSize(int pixels);
int KitSetFontType(int type);      // 0 plain, 2 anti-aliased
int KitSetFontThickness(int thickness);
int KitTextWidth(std::string_view text);  // pixel width in the current font
// Glyphs in `colour` with their top-left at (x, y), ringed by a one-pixel
// outline in `edgeColour` that reaches one pixel past them on every side.
int KitDrawText(int x, int y, std::string_view text, KitColour colour, KitColour edgeColour);

// --- Sound ----------------------------------------------------------------
int KitLoadSound(std::string_view path);  // WAV or MP3; handle or -1
// 0..255: attenuation of 10*log10(volume/255) dB (gain sqrt(volume/255)); <= 0 silent.
int KitSetSoundVolume(int volume, int handle);
int KitPlaySound(int handle, int type, int fromStart);
int KitIsSoundPlaying(int handle);  // 1 while playing, else 0
int KitStopSound(int handle);
int KitDeleteAllSounds();
