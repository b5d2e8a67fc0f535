"""Prints the size of an 8-bit RGB or RGBA PNG, how many of its pixels are lit (red above
half) and, for each "x,y" argument, 1 when that pixel is lit, else 0."""
import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for k in range(stride):
            a = line[k - channels] if k >= channels else 0
            b = prev[k]
            c = prev[k - channels] if k >= channels else 0
            if f == 1:
                line[k] = (line[k] + a) & 255
            elif f == 2:
                line[k] = (line[k] + b) & 255
            elif f == 3:
                line[k] = (line[k] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[k] = (line[k] + pr) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


width, height, channels, rows = read(sys.argv[1])
lit = lambda x, y: rows[y][x * channels] > 128
print(width, height, sum(1 for y in range(height) for x in range(width) if lit(x, y)))
for arg in sys.argv[2:]:
    x, y = map(int, arg.split(","))
    print(1 if lit(x, y) else 0)
