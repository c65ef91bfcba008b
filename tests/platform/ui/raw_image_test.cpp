/*
 * Checks pictures made at run time, from drawing them to showing them in a widget. RenderTexture
 * is tested with no renderer and with a fake one that paints a flat colour. A RawImage is then
 * submitted through UiRenderer to recording backends, which show when a picture is uploaded, drawn
 * and forgotten.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_test_support.h"

namespace sw::ui {
namespace {

using engine::Graphics;
using engine::Image;
using engine::RenderTexture;

// What a GPU backend is asked about pictures, and the pages of the quads drawn.
struct PictureBackend : UiRenderBackend {
    std::vector<std::uint64_t> uploaded, forgotten;
    std::vector<int> pagesDrawn;
    // Atlas pages play no part in these tests, so their uploads are not recorded.
    void UploadPage(int, const UiAtlas::Page&) override {}
    void Draw(int, const UiDrawList& list, Vector2, bool) override {
        for (const UiDrawCommand& c : list.commands) pagesDrawn.push_back(c.page);
    }
    void UploadPicture(std::uint64_t id, const Image&) override { uploaded.push_back(id); }
    void ForgetPicture(std::uint64_t id) override { forgotten.push_back(id); }
};

// Installs a renderer for the test that paints every pixel one colour and
// remembers the roots it was given; removes it again at the end.
struct FakeRenderer {
    std::vector<engine::GameObject*> roots;
    // The installed function captures this, so the object must stay in place while it is in use.
    explicit FakeRenderer(Color paint) {
        Graphics::SetRenderer([this, paint](const engine::Camera&, std::span<engine::GameObject* const> given,
                                            int w, int h) -> std::optional<Image> {
            // Copied, because the span only views the caller's array.
            roots.assign(given.begin(), given.end());
            Image image(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) image.SetPixel(x, y, paint);
            return image;
        });
    }
    // The renderer is shared by the whole program. Left installed, it would call into a destroyed
    // object and spoil later tests.
    ~FakeRenderer() { Graphics::SetRenderer(nullptr); }
};

TEST(RenderTextureTest, WithoutARendererItStaysATransparentPictureOfItsSize) {
    engine::headless::HeadlessRuntime runtime;
    engine::GameObject* cameraObject = runtime.GetWorld().CreateGameObject("Camera");
    auto& camera = *cameraObject->AddComponent<engine::Camera>();
    RenderTexture texture(64, 32);
    const auto version = texture.Version();
    // A render that can't happen returns false and keeps the version, so nobody mistakes the old
    // pixels for new ones.
    EXPECT_FALSE(texture.Render(camera));
    EXPECT_EQ(texture.Version(), version);
    ASSERT_EQ(texture.Pixels().width, 64);
    ASSERT_EQ(texture.Pixels().height, 32);
    // A sample of pixels spread over the picture is enough to show that it is transparent.
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 64; x += 9) EXPECT_EQ(texture.Pixels().GetPixel(x, y).a, 0.0f);
    // No size is ever empty, so a widget always has something to show.
    EXPECT_EQ(RenderTexture(0, -3).Width(), 1);
}

TEST(RenderTextureTest, RendersOnlyTheRootsItIsGivenAndRestoresColoursOfSmoothedEdges) {
    engine::headless::HeadlessRuntime runtime;
    engine::GameObject* cameraObject = runtime.GetWorld().CreateGameObject("Camera");
    auto& camera = *cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* studio = runtime.GetWorld().CreateGameObject("Studio");
    // An inactive root is still passed to the renderer when it is named explicitly, so a studio
    // can stay hidden from the ordinary scene.
    studio->SetActive(false);
    // Half covered at a smoothed edge: the renderer's colour is half strength.
    FakeRenderer renderer({0.4f, 0.2f, 0.0f, 0.5f});
    RenderTexture texture(8, 8);
    const auto version = texture.Version();
    engine::GameObject* roots[] = {studio};
    ASSERT_TRUE(texture.Render(camera, roots));
    EXPECT_GT(texture.Version(), version);
    ASSERT_EQ(renderer.roots.size(), 1u);
    EXPECT_EQ(renderer.roots[0], studio);
    const Color pixel = texture.Pixels().GetPixel(3, 3);
    // The colour is divided by its alpha: 0.4 / 0.5 = 0.8 and 0.2 / 0.5 = 0.4. The alpha itself
    // stays 0.5.
    EXPECT_NEAR(pixel.r, 0.8f, 0.01f);
    EXPECT_NEAR(pixel.g, 0.4f, 0.01f);
    EXPECT_NEAR(pixel.a, 0.5f, 0.01f);
}

TEST(RawImageTest, ShowsItsPictureAndTheRendererUploadsItWhenItChangesAndForgetsItWhenGone) {
    testing::UiScreen screen;
    Canvas& canvas = CreateCanvas("Main");
    engine::GameObject& widget = CreateWidget(canvas.GetTransform(), "Icon");
    Rt(widget).Pin({0.5f, 0.5f}, {0, 0}, {200, 100});
    auto texture = RenderTexture::Create(50, 50);
    auto& raw = *widget.AddComponent<RawImage>(texture);
    raw.SetPreserveAspect(true);

    UiRenderer renderer;
    PictureBackend first;
    // No Layout is called by hand here; the quads read below are there once Submit returns.
    renderer.Submit(first);
    ASSERT_EQ(first.uploaded, std::vector<std::uint64_t>{texture->Id()});
    // A picture is drawn under a page number derived from its id, which is how a draw command
    // refers to it.
    ASSERT_EQ(first.pagesDrawn, std::vector<int>{PicturePage(texture->Id())});
    // Kept square inside the wide rectangle, centred.
    ASSERT_EQ(raw.Quads().size(), 1u);
    const UiQuad& quad = raw.Quads()[0];
    // Corners 0 to 1 span the width and 1 to 2 the height, so equal lengths mean a square. The
    // texture coordinate below is counted in pixels, up to 50, not from 0 to 1.
    EXPECT_FLOAT_EQ(quad.corners[1].x - quad.corners[0].x, quad.corners[2].y - quad.corners[1].y);
    EXPECT_FLOAT_EQ(quad.corners[2].u, 50.0f);

    // Each submission gets a new backend, so its lists show that submission alone. The renderer
    // remembers what was uploaded, which is why this one receives nothing.
    PictureBackend unchanged;
    renderer.Submit(unchanged);
    EXPECT_TRUE(unchanged.uploaded.empty());

    // The id stays the same although the pixels are new, so the upload has to be triggered by the
    // change in content.
    texture->SetPixels(Image(50, 50));
    PictureBackend again;
    renderer.Submit(again);
    EXPECT_EQ(again.uploaded, std::vector<std::uint64_t>{texture->Id()});

    // Read now, because the texture can't be asked once it is released.
    const auto id = texture->Id();
    // Both the widget and the local pointer have to let go before the picture is gone. The next
    // Submit then tells the backend to forget it, and the widget without a texture draws nothing.
    raw.SetTexture(nullptr);
    texture.reset();
    PictureBackend gone;
    renderer.Submit(gone);
    EXPECT_EQ(gone.forgotten, std::vector<std::uint64_t>{id});
    EXPECT_TRUE(gone.pagesDrawn.empty());
}

}  // namespace
}  // namespace sw::ui
