#!/usr/bin/python3
"""Copies the game's content for the page, smaller to send: a phone downloads all of it before
the title appears. The desktop keeps the committed files as they are.

- A picture with no transparent pixel becomes a JPEG at quality 90 (the game finds pictures by
  name without extension and reads .jpg as well as .png); one as wide as the screen (the title's
  background, the largest file the title waits for) at quality 72, two fifths smaller and on a
  phone's screen no different. A JPEG of the content is made again at those qualities.
- A picture with transparency over 64 KB is reduced to a palette with pngquant, kept only when
  pngquant meets its quality floor of 85 (of 100), which leaves no difference visible on a phone.
- Everything else, and any picture the reductions would not make smaller, is copied unchanged.
- The translation assistant's texts are left out: the page has no use for them.

The same inputs give the same bytes.

Usage: stage_content.py RESOURCES-FOLDER OUTPUT-RESOURCES-FOLDER
"""

import io
import os
import pathlib
import shutil
import subprocess
import sys

from PIL import Image

LEFT_OUT = {"OriginalText.txt", "TempTranslation.txt"}
PALETTE_THRESHOLD = 64 * 1024
SCREEN_WIDE = 1280
QUALITY, SCREEN_WIDE_QUALITY = 90, 72


def is_opaque(image):
    if image.mode in ("RGB", "L"):
        return True
    if image.mode in ("RGBA", "LA"):
        return image.getchannel("A").getextrema()[0] == 255
    return False


def as_jpeg(source):
    with Image.open(source) as image:
        if not is_opaque(image):
            return None
        buffer = io.BytesIO()
        quality = SCREEN_WIDE_QUALITY if image.width >= SCREEN_WIDE else QUALITY
        image.convert("RGB").save(buffer, "JPEG", quality=quality, optimize=True, progressive=True)
        return buffer.getvalue()


def as_palette(source):
    # pngquant exits 99 when it cannot meet the quality floor; the original is kept then.
    result = subprocess.run(["pngquant", "--quality=85-100", "--speed", "1", "--strip", "-"],
                            input=source.read_bytes(), capture_output=True, check=False)
    return result.stdout if result.returncode == 0 else None


def stage_picture(source, target_folder):
    original = source.stat().st_size
    jpeg = as_jpeg(source)
    if jpeg is not None and len(jpeg) < original:
        (target_folder / (source.stem + ".jpg")).write_bytes(jpeg)
        return
    if original > PALETTE_THRESHOLD:
        palette = as_palette(source)
        if palette is not None and len(palette) < original:
            (target_folder / source.name).write_bytes(palette)
            return
    shutil.copyfile(source, target_folder / source.name)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    source_root = pathlib.Path(sys.argv[1])
    target_root = pathlib.Path(sys.argv[2])
    if not (source_root / "Story" / "Story.json").is_file():
        sys.exit(f"stage_content: {source_root} holds no Story/Story.json")
    if shutil.which("pngquant") is None:
        sys.exit("stage_content: pngquant is missing: install the Debian package pngquant")
    staging = target_root.with_name(target_root.name + ".part")
    shutil.rmtree(staging, ignore_errors=True)
    for source in sorted(source_root.rglob("*")):
        if source.is_dir() or source.name in LEFT_OUT:
            continue
        target_folder = staging / source.parent.relative_to(source_root)
        target_folder.mkdir(parents=True, exist_ok=True)
        # A JPEG of the content (the title's background) is made again at the page's quality.
        if source.suffix.lower() in (".png", ".jpg", ".jpeg"):
            stage_picture(source, target_folder)
        else:
            shutil.copyfile(source, target_folder / source.name)
    shutil.rmtree(target_root, ignore_errors=True)
    os.replace(staging, target_root)


if __name__ == "__main__":
    main()
