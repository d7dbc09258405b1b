#!/usr/bin/env python3
"""Wraps a PNG picture into a one-page PDF, so groff can place it in the manual.

usage: png_to_pdf.py PICTURE.png OUT.pdf

groff's PDF output places only PDF pictures. PDF reads PNG's compressed
rows as they are (the Flate filter with PNG's row predictors), so the
picture's data is copied over unchanged: no image library is needed and no
pixel is touched. Only 8-bit RGB pictures without interlacing can be copied
that way; the pictures of the editor are written in that form.
"""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError(f"{path} is not a PNG file")

    pos = len(PNG_SIGNATURE)
    header = None
    rows = bytearray()
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError(f"{path} is cut short")
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"{path}: the {kind.decode('latin-1')} chunk is damaged")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            rows += body
        elif kind == b"IEND":
            break
        pos += 12 + length

    if header is None or not rows:
        raise ValueError(f"{path} holds no picture")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        raise ValueError(f"{path} must be 8-bit RGB without alpha or interlacing "
                         f"(it is depth {depth}, colour type {colour}, interlace {interlace})")
    return width, height, bytes(rows)


def write_pdf(path, width, height, rows):
    page = f"q {width} 0 0 {height} 0 0 cm /Picture Do Q\n".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] "
         f"/Resources << /XObject << /Picture 4 0 R >> >> /Contents 5 0 R >>").encode(),
        (f"<< /Type /XObject /Subtype /Image /Width {width} /Height {height} "
         f"/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode "
         f"/DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns {width} >> "
         f"/Length {len(rows)} >>\nstream\n").encode() + rows + b"\nendstream",
        f"<< /Length {len(page)} >>\nstream\n".encode() + page + b"endstream",
    ]

    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode() + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()

    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        width, height, rows = read_png(sys.argv[1])
    except (OSError, ValueError) as error:
        print(f"png_to_pdf: {error}", file=sys.stderr)
        return 1
    write_pdf(sys.argv[2], width, height, rows)
    print(f"{width} {height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
