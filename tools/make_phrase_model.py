#!/usr/bin/env python3
"""Writes the phrase models the line breaker reads (Text/PhraseModel_ja.txt, _zh-hans, _zh-hant).

The models are BudouX's (Apache License 2.0), taken from its npm package as tools/phrases pins it:
`cd tools/phrases && npm ci` first. Each line of the output is FEATURE, TEXT and WEIGHT separated
by tabs; lines starting with # are comments. The file is committed, so a build needs neither
node nor the package.
"""

import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PACKAGE = ROOT / "tools" / "phrases" / "node_modules" / "budoux"
OUTPUT_FOLDER = ROOT / "data" / "_Project" / "Resources" / "Text"
# The model's name in the package, and the language it is read for.
MODELS = {"ja": "Japanese", "zh-hans": "Simplified Chinese", "zh-hant": "Traditional Chinese"}


def main() -> int:
    if not PACKAGE.exists():
        print("make_phrase_model: run `npm ci` in tools/phrases first", file=sys.stderr)
        return 2
    version = json.loads((PACKAGE / "package.json").read_text())["version"]
    for name, language in MODELS.items():
        model = json.loads(subprocess.check_output(
            ["node", "-e", "process.stdout.write(JSON.stringify(require(process.argv[1]).model))",
             str(PACKAGE / "dist" / "data" / "models" / f"{name}.js")]))
        lines = [
            f"# The {language} phrase model of BudouX {version} (Apache License 2.0, Copyright Google LLC),",
            "# written by tools/make_phrase_model.py. FEATURE<TAB>TEXT<TAB>WEIGHT; a break before a",
            "# character is a phrase boundary where the weights of the features around it outweigh half",
            "# of all the weights.",
        ]
        for feature in sorted(model):
            for text, weight in sorted(model[feature].items()):
                if "\t" in text or "\n" in text:
                    continue
                lines.append(f"{feature}\t{text}\t{weight}")
        output = OUTPUT_FOLDER / f"PhraseModel_{name}.txt"
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_text("\n".join(lines) + "\n", encoding="utf-8")
        print(f"make_phrase_model: {len(lines) - 4} weights into {output.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
