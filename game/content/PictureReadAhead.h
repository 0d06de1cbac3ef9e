#pragma once
// Pack pictures decoded on a worker thread before anyone draws them, so the start-up's main thread
// does not decode them itself: the scene's interface art while the scene is built, the background
// in use, and a level's pictures from the frame its load is asked for to the frame it completes.
//
// One worker for the run takes the queued pictures in order. A picture is read once, by the
// worker or by whoever needs it first: a reader arriving while the worker reads it waits for it;
// one arriving before the worker began it takes it back and reads it itself. Either way the pixels
// are the same (TextureAsset::Decode), so nothing depends on who was first.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

class ContentStore;

namespace PictureReadAhead {

class Read;  // one picture given to the worker
using ReadPtr = std::shared_ptr<Read>;

// Where a picture goes in the worker's queue.
enum class Turn {
    InOrder,    // after the pictures queued before it
    Next,       // ahead of them: it is drawn in the first frame
    WhenDrawn,  // not queued: whoever first draws it reads it
};

// Queues the picture at `path` (pack key `key`, for messages) for the worker.
ReadPtr Queue(std::string key, std::string path, Turn turn = Turn::InOrder);
// The worker's picture, waiting while it reads it; null when it never began it (then it never
// will: the caller reads the picture itself) or could not read it (the caller's own read says why).
TexturePtr Take(const ReadPtr& read);
// Takes back every queued picture the worker has not begun; what it finished stays to be taken.
void Withdraw(const std::vector<ReadPtr>& reads);
// True once the worker has the picture's pixels ready (for a handover without waiting).
bool Finished(const ReadPtr& read);

// A scene's pictures once it is built: what the worker finished goes to its texture now; the rest
// it may go on reading until the next frame is on screen, when what it has not begun is taken
// back (read when first drawn, most belong to popups) and what it finished goes to its texture.
void HandOver(const std::vector<std::pair<TexturePtr, ReadPtr>>& reads);

// A texture of the PNG at `path`: its size from the file's header at once, its pixels when first
// drawn or read, queued for the worker meanwhile as `turn` says (`queued`, when given, receives
// the read). Null when the file has no readable PNG header. Tracked by the texture budget when
// there is one.
TexturePtr Deferred(const std::string& key, const std::string& path, ReadPtr* queued = nullptr, Turn turn = Turn::InOrder);
// Width and height from a PNG file's header; false when it has none.
bool PngSize(const std::string& path, int& width, int& height);

// The pictures the template `templateKey` names (every string of its file ending in ".png" that is
// a file of the store's pack), queued for the store's picture loader to take by path. Pictures
// queued so for an earlier template and never taken are dropped, so a load that ended another way
// holds no decoded pixels. Nothing when the template is loaded or loading already. Returns what
// it queued.
std::vector<ReadPtr> QueueTemplatePictures(ContentStore& store, const std::string& templateKey);
// The picture queued by QueueTemplatePictures for `path`, taken (waiting while the worker reads
// it); null when none was queued for it.
TexturePtr TakeByPath(const std::string& path);

}  // namespace PictureReadAhead
