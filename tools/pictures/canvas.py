"""A drawing surface that works at a multiple of the final size, for anti-aliasing, and
blends translucent shapes, shadows, gradients, glows and paper grain."""

import math
import os

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter

from pictures.palette import *


# ----------------------------------------------------------------------------------------------
# The canvas: coordinates are given at the final size and scaled here, so drawing code reads
# in the units of the finished picture.
# ----------------------------------------------------------------------------------------------
class Canvas:
    def __init__(self, width, height, scale=2, background=(0, 0, 0, 0)):
        self.width, self.height, self.scale = width, height, scale
        self.image = Image.new("RGBA", (width * scale, height * scale), background)
        # At night a scene is tinted blue; what gives light (the moon, lit windows, lamps) is
        # drawn on this separate canvas and laid over the tinted scene.
        self.lights = None

    def light(self):
        return self.lights if self.lights is not None else self

    # -- coordinates --
    def s(self, value):
        return value * self.scale

    def box(self, box):
        return [v * self.scale for v in box]

    def points(self, points):
        return [(x * self.scale, y * self.scale) for x, y in points]

    def blank(self):
        return Image.new("RGBA", self.image.size, (0, 0, 0, 0))

    # -- compositing --
    def paste_layer(self, layer, opacity=1.0, mask=None):
        if opacity < 1.0:
            a = layer.getchannel("A").point(lambda v: int(v * opacity))
            layer = layer.copy()
            layer.putalpha(a)
        if mask is not None:
            a = ImageChops.multiply(layer.getchannel("A"), mask)
            layer = layer.copy()
            layer.putalpha(a)
        self.image.alpha_composite(layer)
        if self.lights is not None:
            # Whatever is drawn later stands in front of the lights drawn so far: a house
            # hides the stars behind it.
            covered = ImageChops.invert(layer.getchannel("A"))
            self.lights.image.putalpha(ImageChops.multiply(self.lights.image.getchannel("A"), covered))

    def shape_layer(self, draw_function):
        """Draws with draw_function(ImageDraw) on a clear layer: ImageDraw replaces pixels of an
        RGBA picture instead of blending them, so translucent shapes go through a layer."""
        layer = self.blank()
        draw_function(ImageDraw.Draw(layer))
        return layer

    def draw(self, draw_function, opacity=1.0, mask=None, blur=0):
        layer = self.shape_layer(draw_function)
        if blur:
            layer = soft(layer, blur * self.scale)
        self.paste_layer(layer, opacity, mask)

    def shadow(self, draw_function, offset=(0, 4), blur=6, opacity=0.25, colour=(40, 30, 50)):
        layer = self.shape_layer(draw_function)
        tint = Image.new("RGBA", layer.size, alpha(colour, 255))
        tint.putalpha(layer.getchannel("A"))
        # Moved with paste, not ImageChops.offset: offset wraps round, and the shadow of
        # something at the bottom edge would appear at the top.
        moved = Image.new("RGBA", layer.size, alpha(colour, 0))
        moved.paste(tint, (int(offset[0] * self.scale), int(offset[1] * self.scale)))
        tint = soft(moved, blur * self.scale)
        self.paste_layer(tint, opacity)

    # -- shapes (fill may carry alpha) --
    def rounded(self, box, radius, fill=None, outline=None, width=1):
        self.draw(lambda d: d.rounded_rectangle(self.box(box), radius=self.s(radius), fill=fill,
                                                outline=outline, width=int(self.s(width))))

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.draw(lambda d: d.ellipse(self.box(box), fill=fill, outline=outline, width=int(self.s(width))))

    def circle(self, centre, radius, fill=None, outline=None, width=1):
        x, y = centre
        self.ellipse((x - radius, y - radius, x + radius, y + radius), fill, outline, width)

    def polygon(self, points, fill=None, outline=None, width=1):
        self.draw(lambda d: d.polygon(self.points(points), fill=fill, outline=outline, width=int(self.s(width))))

    def line(self, points, fill, width=1, rounded_ends=True):
        def draw_line(d):
            scaled = self.points(points)
            d.line(scaled, fill=fill, width=int(self.s(width)), joint="curve")
            if rounded_ends:
                r = self.s(width) / 2
                for x, y in (scaled[0], scaled[-1]):
                    d.ellipse((x - r, y - r, x + r, y + r), fill=fill)
        self.draw(draw_line)

    def arc(self, box, start, end, fill, width=1):
        """An arc with round caps, so smiles and brows do not end in square stumps."""
        x0, y0, x1, y1 = box
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        steps = max(8, int(abs(end - start) / 4))
        points = [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
                   cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
        self.line(points, fill, width)

    def rectangle(self, box, fill):
        self.draw(lambda d: d.rectangle(self.box(box), fill=fill))

    # -- fills made with numpy --
    def gradient(self, box, top, bottom, radius=0, horizontal=False):
        """A vertical (or horizontal) gradient between colours, clipped to a rounded box."""
        x0, y0, x1, y1 = [int(round(v)) for v in self.box(box)]
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        steps = np.linspace(0.0, 1.0, w if horizontal else h)
        a = np.array(top[:3], dtype=np.float32)
        b = np.array(bottom[:3], dtype=np.float32)
        row = a[None, :] + (b - a)[None, :] * steps[:, None]
        if horizontal:
            pixels = np.repeat(row[None, :, :], h, axis=0)
        else:
            pixels = np.repeat(row[:, None, :], w, axis=1)
        tile = Image.fromarray(np.clip(pixels + 0.5, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius=self.s(radius), fill=255)
        layer = self.blank()
        layer.paste(tile, (x0, y0), mask)
        self.paste_layer(layer)

    def glow(self, centre, radius, colour, strength=1.0, squash=1.0):
        """A soft radial light: lamps, the sun, the window's light on the wall. Computed at a
        quarter of the size and scaled up: a smooth light loses nothing by it."""
        w, h = self.image.size
        step = 4
        sw, sh = w // step + 1, h // step + 1
        cx, cy, r = self.s(centre[0]) / step, self.s(centre[1]) / step, self.s(radius) / step
        ys, xs = np.mgrid[0:sh, 0:sw].astype(np.float32)
        d = np.sqrt((xs - cx) ** 2 + ((ys - cy) / squash) ** 2) / r
        a = np.clip(1.0 - d, 0.0, 1.0) ** 2 * 255.0 * strength
        small = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L").resize((sw * step, sh * step), Image.BILINEAR)
        layer = Image.new("RGBA", (w, h), alpha(colour, 255))
        layer.putalpha(small.crop((0, 0, w, h)))
        self.paste_layer(layer)

    def grain(self, seed, strength=3, box=None, blur=2.0):
        """Paper grain: a faint, fixed noise so flat colours feel printed on paper."""
        w, h = self.image.size
        rng = np.random.RandomState(seed % (2 ** 32))
        noise = rng.normal(0.0, 1.0, (h // 2 + 1, w // 2 + 1)).astype(np.float32)
        noise_image = Image.fromarray(np.clip(noise * 40 + 128, 0, 255).astype(np.uint8), "L")
        noise_image = noise_image.resize((w, h), Image.BILINEAR).filter(ImageFilter.GaussianBlur(blur * self.scale))
        n = (np.asarray(noise_image, dtype=np.float32) - 128.0) / 40.0 * strength
        pixels = np.asarray(self.image, dtype=np.float32).copy()
        if box is not None:
            x0, y0, x1, y1 = [int(v) for v in self.box(box)]
            region = np.zeros((h, w), dtype=bool)
            region[y0:y1, x0:x1] = True
            n = np.where(region, n, 0.0)
        pixels[..., :3] = np.clip(pixels[..., :3] + n[..., None], 0, 255)
        self.image = Image.fromarray(pixels.astype(np.uint8), "RGBA")

    def clip_to(self, mask_function):
        """Keeps only what lies inside the shape drawn by mask_function (an ImageDraw on 'L')."""
        mask = Image.new("L", self.image.size, 0)
        mask_function(ImageDraw.Draw(mask))
        a = ImageChops.multiply(self.image.getchannel("A"), mask)
        self.image.putalpha(a)

    # -- output --
    def save(self, path):
        final = self.image.resize((self.width, self.height), Image.LANCZOS)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if path.endswith(".jpg"):
            # An opaque picture the first frame waits for: a JPEG decodes several times faster
            # than a PNG's inflate. Baseline, not progressive (which holds the whole picture's
            # coefficients while it decodes), and colour kept at full resolution (4:4:4), so
            # that at this quality it looks as the PNG did.
            if final.getchannel("A").getextrema() != (255, 255):
                raise ValueError(path + ": a JPEG holds no transparency, and this picture has some")
            final.convert("RGB").save(path, "JPEG", quality=92, subsampling=0, optimize=True)
            return path
        # No pnginfo: the file carries no time stamp and no text, so runs compare byte for byte.
        final.save(path, "PNG", optimize=True)
        return path


def soft(layer, radius):
    """Blurs a layer in premultiplied form: a plain blur of RGBA drags the black of the clear
    pixels into the colour, so light would turn into a grey smudge at its edges."""
    return layer.convert("RGBa").filter(ImageFilter.GaussianBlur(radius)).convert("RGBA")


def sub_canvas(parent_canvas):
    """A clear canvas of the same size, for parts that are clipped or shaded on their own."""
    return Canvas(parent_canvas.width, parent_canvas.height, parent_canvas.scale)

