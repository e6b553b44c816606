"""The drawing code behind make_pictures.py, one module per kind of picture."""
