#!/usr/bin/env python3
"""Generates the 40 Lumivera student profile pictures (face01.svg .. face40.svg).

Each picture is a 32 x 32 SVG (SVG Tiny friendly: shapes, paths and solid
colours only).  Faces 01..32 are people built from a small kit of parts
(hair, eyes, mouth, glasses, hats, beards ...); faces 33..40 are animals
and a robot.  Run it from any folder:  python3 generate_faces.py
"""
import os

OUT = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- helpers

def shade(hexcol, k):
    """Darken (k < 1) or lighten (k > 1) a #RRGGBB colour."""
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return '#%02X%02X%02X' % (r, g, b)


def path(d, fill='none', stroke=None, sw=1.0, extra=''):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, sw)
    return s + extra + '/>'


def circle(cx, cy, r, fill, stroke=None, sw=1.0, extra=''):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (cx, cy, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, sw)
    return s + extra + '/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=1.0, extra=''):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (cx, cy, rx, ry, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, sw)
    return s + extra + '/>'


INK = '#2A2230'
SHOULDERS = 'M5.8 27C6.6 24.4 9.8 23.1 13 22.9H19C22.2 23.1 25.4 24.4 26.2 27A15 15 0 0 1 5.8 27Z'

# head: ellipse centred (16, 15.5), rx 7.5, ry 8.2

# ---------------------------------------------------------------- hair

def hair_back(style, c):
    if style in ('long', 'long_part', 'long_wavy'):
        return path('M8 14C7.6 8 11 5.6 16 5.6C21 5.6 24.4 8 24 14L24.6 24.5C22 26.2 10 26.2 7.4 24.5Z', c)
    if style == 'bob':
        return path('M7.6 14C7.4 8 11 5.6 16 5.6C21 5.6 24.6 8 24.4 14L24.4 21.4C22 22.6 10 22.6 7.6 21.4Z', c)
    if style == 'ponytail':
        return path('M22 9C26.5 9.5 27.2 14 26 19C25.3 21.5 24 22.5 23 22.8C24.3 19 24.5 14 22 11.5Z', c)
    if style == 'pigtails':
        return (circle(7, 18.5, 3.3, c) + circle(25, 18.5, 3.3, c))
    if style == 'afro':
        parts = ''
        for x, y, r in ((9, 9, 4.3), (16, 5.8, 4.8), (23, 9, 4.3), (7.4, 15, 3.6), (24.6, 15, 3.6),
                        (12, 6.5, 4.2), (20, 6.5, 4.2), (8.2, 20, 2.8), (23.8, 20, 2.8)):
            parts += circle(x, y, r, c)
        return parts
    if style == 'curly':
        parts = ''
        for x, y, r in ((9.5, 9.5, 3.3), (13, 6.8, 3.4), (16, 6, 3.4), (19.5, 6.8, 3.4), (22.5, 9.5, 3.3),
                        (8.4, 13.5, 2.6), (23.6, 13.5, 2.6)):
            parts += circle(x, y, r, c)
        return parts
    if style == 'bun':
        return circle(16, 5.3, 3.6, c) + circle(14.9, 4.3, 1.1, shade(c, 1.35))
    if style == 'braids':
        return (path('M8 13C7 17 7.2 21 8.4 25.5', 'none', c, 3.2) +
                path('M24 13C25 17 24.8 21 23.6 25.5', 'none', c, 3.2) +
                circle(8.4, 25.5, 1.5, '#E94F6F') + circle(23.6, 25.5, 1.5, '#E94F6F'))
    return ''


def hair_front(style, c):
    hi = shade(c, 1.25)
    if style == 'short':
        return path('M8.4 15.5C7.6 9 11 6 16 6C21 6 24.4 9 23.6 15.5C23.1 12.6 22.2 11.2 20.8 10.6'
                    'C18.2 11.6 13.5 11.6 10.8 10.6C9.6 11.4 8.9 13 8.4 15.5Z', c)
    if style == 'side':
        return path('M8.4 15.5C7.4 9 11 5.8 16.2 5.8C21.2 5.8 24.6 9 23.6 15.5C23.2 12.5 22.4 11 21.4 10.2'
                    'C17.5 12.2 12.5 11.6 10.4 9.8C9.4 11 8.8 13 8.4 15.5Z', c) + \
               path('M12 8.4C15 9.8 18 9.6 20.8 8', 'none', hi, 0.7)
    if style == 'spiky':
        return path('M8.4 15C7.8 11 8.6 9 9.5 8.2L9 5.6L11.6 6.9L12.6 3.9L14.6 6.1L16.4 3.3L18 6L20.3 4.2'
                    'L20.8 7L23.4 6.3L22.6 9C23.6 10.4 24 12.6 23.6 15C22.8 12.6 21.8 11.2 20.6 10.8'
                    'C17.6 11.6 14.2 11.6 11.4 10.8C10 11.4 9 12.8 8.4 15Z', c)
    if style in ('long', 'long_part'):
        return path('M8 16C7.6 9.2 11 6 16 6C21 6 24.4 9.2 24 16C23.4 12.8 21.6 10.6 16.4 10'
                    'C16 8.8 15.4 8.2 15 8C14 10.6 10.6 11.6 8 16Z', c)
    if style == 'long_wavy':
        return path('M8 16C7.6 9.2 11 6 16 6C21 6 24.4 9.2 24 16C23.4 12 20.8 10.4 18.6 10.8'
                    'C17.4 10 16.8 9.4 16 9.6C14.8 10.6 13 10.2 11.8 10.8C10 11.6 8.6 13.4 8 16Z', c) + \
               path('M7.8 19C7.2 21 8.2 22.6 7.6 24.4M24.2 19C24.8 21 23.8 22.6 24.4 24.4', 'none', hi, 0.7)
    if style == 'bob':
        return path('M7.8 16.5C7.4 9.4 11 6 16 6C21 6 24.6 9.4 24.2 16.5C23.6 14 23 12.4 22.2 11.6'
                    'C19 12.4 13 12.4 9.8 11.6C9 12.4 8.4 14 7.8 16.5Z', c)
    if style in ('ponytail', 'bun', 'pigtails', 'braids'):
        return path('M8.4 15.5C7.6 9 11 6 16 6C21 6 24.4 9 23.6 15.5C23 12.8 22 11.4 20.6 10.8'
                    'C18 10.4 16.8 9.4 16 8.8C15.2 9.4 14 10.4 11.4 10.8C10 11.4 9 12.8 8.4 15.5Z', c)
    if style == 'afro':
        return ''
    if style == 'curly':
        return (circle(11.5, 9.6, 2.4, c) + circle(14.6, 9, 2.4, c) + circle(17.6, 9, 2.4, c) +
                circle(20.6, 9.6, 2.4, c))
    if style == 'mohawk':
        return path('M13.6 11C13.4 7.5 14 4.5 16 2.8C18 4.5 18.6 7.5 18.4 11C17 10.4 15 10.4 13.6 11Z', c) + \
               path('M8.6 14.5C8.8 12.6 9.4 11.4 10.2 10.6M23.4 14.5C23.2 12.6 22.6 11.4 21.8 10.6',
                    'none', shade(c, 1.5), 1.2)
    if style == 'bald':
        return path('M8.5 16C8.3 14.4 8.5 13.3 9 12.4M23.5 16C23.7 14.4 23.5 13.3 23 12.4', 'none', c, 1.6) + \
               ellipse(13, 9.6, 2, 0.9, '#FFFFFF', extra=' fill-opacity="0.35"')
    if style == 'buzz':
        return path('M8.5 14.5C8.3 9 11.5 6.8 16 6.8C20.5 6.8 23.7 9 23.5 14.5C22.6 11.6 20 10.6 16 10.6'
                    'C12 10.6 9.4 11.6 8.5 14.5Z', c, extra=' fill-opacity="0.85"')
    return ''

# ---------------------------------------------------------------- face parts

def eyes(kind, colour=INK):
    l, r, y = 13, 19, 15.6
    if kind == 'dot':
        return (circle(l, y, 1.15, colour) + circle(r, y, 1.15, colour) +
                circle(l + 0.4, y - 0.4, 0.38, '#FFFFFF') + circle(r + 0.4, y - 0.4, 0.38, '#FFFFFF'))
    if kind == 'happy':
        return path('M11.7 16.1Q13 14.4 14.3 16.1M17.7 16.1Q19 14.4 20.3 16.1', 'none', colour, 1.0)
    if kind == 'wink':
        return (circle(l, y, 1.15, colour) + circle(l + 0.4, y - 0.4, 0.38, '#FFFFFF') +
                path('M17.7 15.9Q19 14.6 20.3 15.9', 'none', colour, 1.0))
    if kind == 'big':
        return (ellipse(l, y, 1.7, 1.9, '#FFFFFF', '#5A4A5A', 0.4) + ellipse(r, y, 1.7, 1.9, '#FFFFFF', '#5A4A5A', 0.4) +
                circle(l + 0.2, y + 0.3, 1.05, colour) + circle(r + 0.2, y + 0.3, 1.05, colour) +
                circle(l + 0.55, y - 0.1, 0.35, '#FFFFFF') + circle(r + 0.55, y - 0.1, 0.35, '#FFFFFF'))
    if kind == 'lashes':
        return (circle(l, y, 1.15, colour) + circle(r, y, 1.15, colour) +
                circle(l + 0.4, y - 0.4, 0.38, '#FFFFFF') + circle(r + 0.4, y - 0.4, 0.38, '#FFFFFF') +
                path('M11.6 14.6L11 14M20.4 14.6L21 14', 'none', colour, 0.7))
    if kind == 'calm':
        return path('M11.8 15.6Q13 16.8 14.2 15.6M17.8 15.6Q19 16.8 20.2 15.6', 'none', colour, 1.0)
    return ''


def brows(kind, c):
    if kind == 'soft':
        return path('M11.6 12.9Q13 12.1 14.4 12.7M17.6 12.7Q19 12.1 20.4 12.9', 'none', c, 0.8)
    if kind == 'bold':
        return path('M11.5 12.8Q13 11.8 14.5 12.5M17.5 12.5Q19 11.8 20.5 12.8', 'none', c, 1.2)
    if kind == 'raised':
        return path('M11.6 12.4Q13 11.2 14.4 12.2M17.6 12.2Q19 11.2 20.4 12.4', 'none', c, 0.8)
    return ''


def mouth(kind, skin):
    lip = '#C2415B'
    if kind == 'smile':
        return path('M13.4 19.4Q16 21.8 18.6 19.4', 'none', '#7A2E2E', 1.0)
    if kind == 'small':
        return path('M14.5 19.8Q16 20.9 17.5 19.8', 'none', '#7A2E2E', 0.9)
    if kind == 'grin':
        return (path('M12.9 19H19.1Q18.8 22.4 16 22.4Q13.2 22.4 12.9 19Z', '#FFFFFF', '#7A2E2E', 0.8))
    if kind == 'open':
        return (path('M13.3 19.1H18.7Q18.5 22.6 16 22.6Q13.5 22.6 13.3 19.1Z', '#8E2F3A', '#6A1E28', 0.6) +
                path('M14.4 21.6Q16 20.6 17.6 21.6Q17 22.5 16 22.5Q15 22.5 14.4 21.6Z', '#F2808F'))
    if kind == 'tongue':
        return (path('M13.4 19.4Q16 21.6 18.6 19.4', 'none', '#7A2E2E', 1.0) +
                path('M15.6 20.4H17.6Q17.6 22.2 16.6 22.2Q15.6 22.2 15.6 20.4Z', '#F2808F', '#B0485A', 0.5))
    if kind == 'o':
        return ellipse(16, 20.3, 1.2, 1.4, '#8E2F3A', '#6A1E28', 0.5)
    if kind == 'lips':
        return path('M13.7 19.6Q16 21.9 18.3 19.6Q16 20.3 13.7 19.6Z', lip, lip, 0.7)
    return ''


def glasses(kind):
    if kind == 'round':
        return (circle(13, 15.6, 2.5, '#FFFFFF', '#33302F', 0.85, ' fill-opacity="0.25"') +
                circle(19, 15.6, 2.5, '#FFFFFF', '#33302F', 0.85, ' fill-opacity="0.25"') +
                path('M15.5 15.3Q16 14.7 16.5 15.3M10.5 15.2L8.7 14.6M21.5 15.2L23.3 14.6', 'none', '#33302F', 0.8))
    if kind == 'square':
        return ('<rect x="10.2" y="13.7" width="5" height="3.8" rx="1" ry="1" fill="#FFFFFF" fill-opacity="0.25" '
                'stroke="#1F3C88" stroke-width="0.9"/>'
                '<rect x="16.8" y="13.7" width="5" height="3.8" rx="1" ry="1" fill="#FFFFFF" fill-opacity="0.25" '
                'stroke="#1F3C88" stroke-width="0.9"/>' +
                path('M15.2 15.2H16.8M10.2 14.8L8.7 14.4M21.8 14.8L23.3 14.4', 'none', '#1F3C88', 0.8))
    if kind == 'red':
        return ('<rect x="10.1" y="13.8" width="5.1" height="3.6" rx="1.8" ry="1.8" fill="#FFFFFF" fill-opacity="0.2" '
                'stroke="#D32F2F" stroke-width="1"/>'
                '<rect x="16.8" y="13.8" width="5.1" height="3.6" rx="1.8" ry="1.8" fill="#FFFFFF" fill-opacity="0.2" '
                'stroke="#D32F2F" stroke-width="1"/>' +
                path('M15.2 15.2H16.8', 'none', '#D32F2F', 0.9))
    if kind == 'sun':
        return (path('M10 14H15.4V15.6Q15.2 17.8 12.7 17.8Q10.2 17.8 10 15.6Z', '#1E2330', '#101218', 0.6) +
                path('M16.6 14H22V15.6Q21.8 17.8 19.3 17.8Q16.8 17.8 16.6 15.6Z', '#1E2330', '#101218', 0.6) +
                path('M15.4 14.6H16.6M10 14.4L8.6 14.2M22 14.4L23.4 14.2', 'none', '#101218', 0.8) +
                path('M11 14.8L12.2 14.8M17.6 14.8L18.8 14.8', 'none', '#FFFFFF', 0.6, ' stroke-opacity="0.6"'))
    return ''


def beard(kind, c, skin):
    if kind == 'full':
        return (path('M8.5 14.8V17C8.9 22.6 12 25 16 25C20 25 23.1 22.6 23.5 17V14.8'
                     'C22.6 18.6 20.6 19.4 16 19.4C11.4 19.4 9.4 18.6 8.5 14.8Z', c) +
                ellipse(16, 20.6, 2.8, 1.5, skin))
    if kind == 'goatee':
        return path('M14.4 22.2Q16 22.9 17.6 22.2L17.2 24.2Q16 24.9 14.8 24.2Z', c)
    if kind == 'stubble':
        return path('M9 17C9.6 21.8 12.5 23.7 16 23.7C19.5 23.7 22.4 21.8 23 17C21.6 20.4 19 21.6 16 21.6'
                    'C13 21.6 10.4 20.4 9 17Z', c, extra=' fill-opacity="0.35"')
    return ''


def mustache(c):
    return path('M12.6 19.4C13.6 17.9 15 18 16 18.7C17 18 18.4 17.9 19.4 19.4C18 19 17 19.5 16 19.6'
                'C15 19.5 14 19 12.6 19.4Z', c)

# ---------------------------------------------------------------- headwear

def hat(kind, c):
    dk = shade(c, 0.75)
    if kind == 'cap':
        return (path('M8.2 12.6C8.2 7.2 11.6 4.8 16 4.8C20.4 4.8 23.8 7.2 23.8 12.6Z', c, dk, 0.6) +
                path('M7.6 12.3H25.6Q27.4 12.6 26.6 13.8Q25.8 14.4 24 14.2H8.6Q7.6 13.8 7.6 12.3Z', dk) +
                circle(16, 5, 0.9, dk) + path('M16 5.2V12.4', 'none', dk, 0.5))
    if kind == 'beanie':
        return (path('M8 13.4C8 7 11.5 4.8 16 4.8C20.5 4.8 24 7 24 13.4Z', c) +
                '<rect x="7.4" y="11" width="17.2" height="3.4" rx="1.4" ry="1.4" fill="%s"/>' % dk +
                path('M10 11.4V14M12.5 11.4V14M15 11.4V14M17.5 11.4V14M20 11.4V14M22.5 11.4V14', 'none',
                     shade(c, 0.6), 0.5) +
                circle(16, 4.4, 2.1, '#FFFFFF', shade(c, 0.8), 0.5))
    if kind == 'beret':
        return (ellipse(15, 8.6, 8.8, 3.4, c, dk, 0.6, ' transform="rotate(-8 15 8.6)"') +
                path('M15.2 5.4L15.8 3.8', 'none', dk, 1.2))
    if kind == 'grad':
        return (path('M9.5 11.5C9.5 9 12 8.2 16 8.2C20 8.2 22.5 9 22.5 11.5Z', c) +
                path('M16 3.4L27 7.2L16 11L5 7.2Z', c, dk, 0.5) +
                circle(16, 7.2, 0.8, '#FFC107') +
                path('M16 7.2L24.2 9.2V14', 'none', '#FFC107', 0.8) + circle(24.2, 14.4, 0.9, '#FFC107'))
    if kind == 'headband':
        return (path('M8.4 12.4C10 8.8 12.6 7.6 16 7.6C19.4 7.6 22 8.8 23.6 12.4', 'none', c, 1.6) +
                path('M21.4 8.6L24.6 6.4L24.9 10.4ZM21.4 8.6L19.6 5.4L23.3 5.6Z', c, dk, 0.4) +
                circle(21.6, 8.4, 1.1, dk))
    if kind == 'flower':
        p = ''
        for dx, dy in ((0, -1.6), (1.5, -0.5), (0.95, 1.3), (-0.95, 1.3), (-1.5, -0.5)):
            p += circle(round(21.8 + dx, 2), round(8.6 + dy, 2), 1.2, c)
        return p + circle(21.8, 8.6, 0.9, '#FFD54F')
    if kind == 'headphones':
        return (path('M8.6 15C8 9 11.4 5.6 16 5.6C20.6 5.6 24 9 23.4 15', 'none', c, 1.5) +
                '<rect x="6.6" y="13.2" width="3.4" height="5.4" rx="1.5" ry="1.5" fill="%s"/>' % dk +
                '<rect x="22" y="13.2" width="3.4" height="5.4" rx="1.5" ry="1.5" fill="%s"/>' % dk)
    if kind == 'hijab':
        return (path('M7 17C6.6 9.4 10.6 5.4 16 5.4C21.4 5.4 25.4 9.4 25 17C25 21.6 24.4 24 23.8 25.4'
                     'C20 26.6 12 26.6 8.2 25.4C7.6 24 7 21.6 7 17ZM9.5 15C9.6 20.5 12.5 23.2 16 23.2'
                     'C19.5 23.2 22.4 20.5 22.5 15C22.3 11.2 19.6 9 16 9C12.4 9 9.7 11.2 9.5 15Z', c) +
                path('M8.6 13.5C9.6 10 12.3 8.3 16 8.3C19.7 8.3 22.4 10 23.4 13.5', 'none', dk, 0.6))
    return ''

# ---------------------------------------------------------------- people

def person(p):
    skin = p['skin']
    hair = p.get('hair', '#3A2A20')
    style = p.get('style', 'short')
    out = []
    out.append(path(SHOULDERS, p['shirt']))
    # neckline
    out.append(path('M13.3 22.9H18.7L16 25.4Z', shade(skin, 0.9)))
    if p.get('collar'):
        out.append(path('M12.6 22.9L16 25.6L14.4 26.6ZM19.4 22.9L16 25.6L17.6 26.6Z', p['collar']))
    if p.get('hat') != 'hijab':
        out.append(hair_back(style, hair))
    out.append('<rect x="13.6" y="19" width="4.8" height="4.4" fill="%s"/>' % shade(skin, 0.88))
    out.append(circle(8.6, 16, 1.7, shade(skin, 0.93)))
    out.append(circle(23.4, 16, 1.7, shade(skin, 0.93)))
    out.append(ellipse(16, 15.5, 7.5, 8.2, skin))
    if p.get('earrings'):
        out.append(circle(8.4, 18.3, 0.8, p['earrings']) + circle(23.6, 18.3, 0.8, p['earrings']))
    if p.get('hat') != 'hijab':
        out.append(hair_front(style, hair))
    if p.get('beard'):
        out.append(beard(p['beard'], p.get('beardc', hair), skin))
    if p.get('blush', True):
        out.append(circle(11.2, 18.4, 1.3, '#FF6F7D', extra=' fill-opacity="0.28"'))
        out.append(circle(20.8, 18.4, 1.3, '#FF6F7D', extra=' fill-opacity="0.28"'))
    if p.get('freckles'):
        for x, y in ((10.8, 17.6), (11.8, 18.2), (10.6, 18.8), (21.2, 17.6), (20.2, 18.2), (21.4, 18.8)):
            out.append(circle(x, y, 0.32, shade(skin, 0.62)))
    out.append(brows(p.get('brows', 'soft'), p.get('browc', shade(hair, 0.9))))
    out.append(eyes(p.get('eyes', 'dot')))
    out.append(path('M16 16.6Q15.4 18 16.3 18.3', 'none', shade(skin, 0.72), 0.7))
    if p.get('mustache'):
        out.append(mustache(p.get('beardc', hair)))
    out.append(mouth(p.get('mouth', 'smile'), skin))
    if p.get('glasses'):
        out.append(glasses(p['glasses']))
    if p.get('hat'):
        out.append(hat(p['hat'], p.get('hatc', '#E53935')))
    return ''.join(o for o in out if o)

# ---------------------------------------------------------------- animals

def cat():
    f, d = '#F5A25D', '#C96E28'
    return ''.join([
        path(SHOULDERS, '#FFFFFF'),
        path('M8.4 12L9 4.4L14.4 8.6Z', f, d, 0.8), path('M23.6 12L23 4.4L17.6 8.6Z', f, d, 0.8),
        path('M9.8 10.4L10.2 6.6L12.8 8.8Z', '#FFB3C1'), path('M22.2 10.4L21.8 6.6L19.2 8.8Z', '#FFB3C1'),
        ellipse(16, 16, 8.6, 7.6, f, d, 0.8),
        path('M14 8.9L14.6 11.6M16 8.4V11.4M18 8.9L17.4 11.6', 'none', d, 1.0),
        ellipse(16, 19.4, 4.2, 3, '#FFF3E6'),
        ellipse(12.6, 15.4, 1.4, 1.8, '#3D8B37'), ellipse(19.4, 15.4, 1.4, 1.8, '#3D8B37'),
        ellipse(12.6, 15.5, 0.5, 1.4, INK), ellipse(19.4, 15.5, 0.5, 1.4, INK),
        circle(13, 14.8, 0.35, '#FFFFFF'), circle(19.8, 14.8, 0.35, '#FFFFFF'),
        path('M15 18H17L16 19.1Z', '#F06292'),
        path('M16 19.1V19.9M14.6 20.4Q15.3 21 16 19.9Q16.7 21 17.4 20.4', 'none', '#7A2E2E', 0.6),
        path('M11.8 19.2L7.6 18.4M11.8 20.2L7.8 20.8M20.2 19.2L24.4 18.4M20.2 20.2L24.2 20.8', 'none', '#8C6A50', 0.5),
    ])


def fox():
    f, d = '#F57C00', '#B85400'
    return ''.join([
        path(SHOULDERS, '#FFFFFF'),
        path('M8 13.5L7.4 3.8L14 8.4Z', f, d, 0.8), path('M24 13.5L24.6 3.8L18 8.4Z', f, d, 0.8),
        path('M8.9 10.6L8.7 6.2L12 8.6Z', '#3A2A20'), path('M23.1 10.6L23.3 6.2L20 8.6Z', '#3A2A20'),
        path('M16 25C12.6 22.6 7 20 7 14.5C7 10.2 11 8 16 8C21 8 25 10.2 25 14.5C25 20 19.4 22.6 16 25Z', f, d, 0.8),
        path('M16 25C13.8 23.2 9.6 21 8.2 17.4C10.6 18.8 13 18.4 16 20.6C19 18.4 21.4 18.8 23.8 17.4'
             'C22.4 21 18.2 23.2 16 25Z', '#FFF6EC'),
        path('M11.4 15.6Q12.8 14 14.2 15.6M17.8 15.6Q19.2 14 20.6 15.6', 'none', INK, 1.1),
        ellipse(16, 21.6, 1.4, 1, INK),
        path('M14.6 23.3Q16 24 17.4 23.3', 'none', '#7A2E2E', 0.5),
    ])


def owl():
    f, d = '#8D6E63', '#5D4037'
    return ''.join([
        path('M6.4 26.4C6 18 7 9.6 10 7.4L11.6 9.2C14.4 8.6 17.6 8.6 20.4 9.2L22 7.4C25 9.6 26 18 25.6 26.4'
             'C21 28.8 11 28.8 6.4 26.4Z', f, d, 0.8),
        path('M11.4 20.4C12.6 19.4 14 19.2 16 19.6C18 19.2 19.4 19.4 20.6 20.4C20.8 24.4 18.8 27 16 27.4'
             'C13.2 27 11.2 24.4 11.4 20.4Z', '#D7CCC8'),
        path('M13.2 23.2L14.2 22.4L15.2 23.2M16.8 23.2L17.8 22.4L18.8 23.2M14.8 25.4L15.8 24.6L16.8 25.4',
             'none', '#A1887F', 0.6),
        circle(12.4, 14.6, 4, '#FFFFFF', '#FFB300', 1.1), circle(19.6, 14.6, 4, '#FFFFFF', '#FFB300', 1.1),
        circle(12.8, 14.8, 1.9, INK), circle(19.2, 14.8, 1.9, INK),
        circle(13.4, 14.2, 0.6, '#FFFFFF'), circle(19.8, 14.2, 0.6, '#FFFFFF'),
        path('M14.9 17.6H17.1L16 20.2Z', '#FF9800', '#C66900', 0.5),
    ])


def panda():
    return ''.join([
        path(SHOULDERS, '#2B2B2B'),
        circle(9, 8.6, 3.2, '#2B2B2B'), circle(23, 8.6, 3.2, '#2B2B2B'),
        ellipse(16, 16, 8.4, 7.8, '#FFFFFF', '#BDBDBD', 0.6),
        ellipse(12.4, 15.4, 2.4, 3, '#2B2B2B', extra=' transform="rotate(35 12.4 15.4)"'),
        ellipse(19.6, 15.4, 2.4, 3, '#2B2B2B', extra=' transform="rotate(-35 19.6 15.4)"'),
        circle(12.8, 15, 1, '#FFFFFF'), circle(19.2, 15, 1, '#FFFFFF'),
        circle(12.9, 15.1, 0.55, INK), circle(19.1, 15.1, 0.55, INK),
        ellipse(16, 19.2, 1.5, 1, '#2B2B2B'),
        path('M14.4 20.9Q15.2 21.8 16 20.6Q16.8 21.8 17.6 20.9', 'none', '#2B2B2B', 0.6),
        circle(11, 19.4, 1.1, '#FF8A9A', extra=' fill-opacity="0.45"'),
        circle(21, 19.4, 1.1, '#FF8A9A', extra=' fill-opacity="0.45"'),
    ])


def robot():
    m, d = '#B0BEC5', '#546E7A'
    return ''.join([
        path(SHOULDERS, '#78909C'),
        circle(16, 26.4, 1.4, '#FFC107', '#B58500', 0.5),
        path('M16 8.2V4.6', 'none', d, 1.2), circle(16, 4, 1.6, '#FF5252', '#B71C1C', 0.5),
        '<rect x="5.4" y="13" width="3" height="6" rx="1" ry="1" fill="%s"/>' % d,
        '<rect x="23.6" y="13" width="3" height="6" rx="1" ry="1" fill="%s"/>' % d,
        '<rect x="8" y="8" width="16" height="15.2" rx="3.4" ry="3.4" fill="%s" stroke="%s" stroke-width="0.9"/>' % (m, d),
        '<rect x="9.8" y="11.2" width="12.4" height="6" rx="2.4" ry="2.4" fill="#263238"/>',
        circle(13, 14.2, 1.5, '#4FC3F7'), circle(19, 14.2, 1.5, '#4FC3F7'),
        circle(13.4, 13.8, 0.45, '#FFFFFF'), circle(19.4, 13.8, 0.45, '#FFFFFF'),
        '<rect x="12" y="19.1" width="8" height="2.2" rx="0.8" ry="0.8" fill="#ECEFF1" stroke="%s" stroke-width="0.5"/>' % d,
        path('M14 19.1V21.3M16 19.1V21.3M18 19.1V21.3', 'none', d, 0.5),
        circle(9.6, 9.6, 0.5, d), circle(22.4, 9.6, 0.5, d),
    ])


def bear():
    f, d = '#A0693E', '#6D4424'
    return ''.join([
        path(SHOULDERS, '#E53935'),
        circle(9.4, 9, 3.2, f, d, 0.7), circle(22.6, 9, 3.2, f, d, 0.7),
        circle(9.4, 9, 1.6, '#E0A77A'), circle(22.6, 9, 1.6, '#E0A77A'),
        ellipse(16, 16, 8.2, 7.8, f, d, 0.7),
        ellipse(16, 19.2, 3.8, 3, '#E8C39E'),
        circle(12.8, 15, 1.15, INK), circle(19.2, 15, 1.15, INK),
        circle(13.2, 14.6, 0.38, '#FFFFFF'), circle(19.6, 14.6, 0.38, '#FFFFFF'),
        ellipse(16, 18.1, 1.5, 1.1, INK),
        path('M16 19.2V20.2M14.5 20.4Q16 21.8 17.5 20.4', 'none', INK, 0.6),
    ])


def rabbit():
    f, d = '#ECEFF1', '#90A4AE'
    return ''.join([
        path(SHOULDERS, '#7E57C2'),
        ellipse(12.4, 7, 2.2, 6.2, f, d, 0.7, ' transform="rotate(-12 12.4 7)"'),
        ellipse(19.6, 7, 2.2, 6.2, f, d, 0.7, ' transform="rotate(12 19.6 7)"'),
        ellipse(12.4, 7.4, 1, 4.4, '#F8BBD0', extra=' transform="rotate(-12 12.4 7.4)"'),
        ellipse(19.6, 7.4, 1, 4.4, '#F8BBD0', extra=' transform="rotate(12 19.6 7.4)"'),
        ellipse(16, 17.4, 7.6, 6.8, f, d, 0.7),
        circle(13, 16.4, 1.15, INK), circle(19, 16.4, 1.15, INK),
        circle(13.4, 16, 0.38, '#FFFFFF'), circle(19.4, 16, 0.38, '#FFFFFF'),
        path('M15.1 18.8H16.9L16 19.8Z', '#F06292'),
        path('M16 19.8V20.6M14.8 20.9Q15.4 21.5 16 20.6Q16.6 21.5 17.2 20.9', 'none', '#7A2E2E', 0.5),
        '<rect x="15.2" y="21.2" width="1.6" height="1.6" fill="#FFFFFF" stroke="#B0BEC5" stroke-width="0.3"/>',
        circle(11.2, 19.2, 1.2, '#FF8A9A', extra=' fill-opacity="0.45"'),
        circle(20.8, 19.2, 1.2, '#FF8A9A', extra=' fill-opacity="0.45"'),
    ])


def frog():
    f, d = '#66BB6A', '#2E7D32'
    return ''.join([
        path(SHOULDERS, '#43A047'),
        circle(11.4, 10.4, 3.6, f, d, 0.7), circle(20.6, 10.4, 3.6, f, d, 0.7),
        ellipse(16, 17.4, 9.2, 6.6, f, d, 0.7),
        circle(11.4, 10.2, 2.4, '#FFFFFF'), circle(20.6, 10.2, 2.4, '#FFFFFF'),
        circle(11.8, 10.4, 1.3, INK), circle(20.2, 10.4, 1.3, INK),
        circle(12.2, 9.9, 0.4, '#FFFFFF'), circle(20.6, 9.9, 0.4, '#FFFFFF'),
        path('M10 18Q16 23.2 22 18', 'none', '#1B5E20', 1.1),
        circle(14.6, 15.4, 0.45, '#1B5E20'), circle(17.4, 15.4, 0.45, '#1B5E20'),
        circle(9.6, 19.4, 1.3, '#FF8A9A', extra=' fill-opacity="0.5"'),
        circle(22.4, 19.4, 1.3, '#FF8A9A', extra=' fill-opacity="0.5"'),
    ])

# ---------------------------------------------------------------- the cast

S = ['#FFE0CC', '#F7CBA6', '#EAB48A', '#D39A6C', '#B57A4E', '#8D5B3B', '#6A4028']
H = dict(black='#2A2120', dbrown='#4A2F22', brown='#7A4B2A', auburn='#9C3F24', ginger='#D8742C',
         blonde='#E9C25C', platinum='#F3E4B4', grey='#B9B9BE', white='#EEEEEE', blue='#3F73E0',
         pink='#EC6AA8', purple='#8A5BD0', teal='#20A39A')

PEOPLE = [
    dict(bg='#FFB74D', skin=S[0], style='short', hair=H['brown'], shirt='#1E56C8', eyes='dot', mouth='grin'),
    dict(bg='#4FC3F7', skin=S[2], style='long', hair=H['dbrown'], shirt='#E53935', eyes='lashes', mouth='smile', earrings='#FFC107'),
    dict(bg='#81C784', skin=S[5], style='afro', hair=H['black'], shirt='#FFB300', eyes='happy', mouth='grin'),
    dict(bg='#F48FB1', skin=S[1], style='ponytail', hair=H['ginger'], shirt='#5E35B1', eyes='dot', mouth='smile', freckles=True),
    dict(bg='#9FA8DA', skin=S[3], style='short', hair=H['black'], shirt='#00897B', eyes='dot', mouth='smile', glasses='square'),
    dict(bg='#FFD54F', skin=S[0], style='bob', hair=H['blonde'], shirt='#3949AB', eyes='big', mouth='open', hat='headband', hatc='#E91E63'),
    dict(bg='#4DB6AC', skin=S[4], style='bald', hair=shade(S[4], 0.6), shirt='#6D4C41', eyes='dot', mouth='smile', beard='full', beardc=H['grey'], brows='bold', browc=H['grey']),
    dict(bg='#CE93D8', skin=S[6], style='curly', hair=H['black'], shirt='#F57C00', eyes='wink', mouth='tongue'),
    dict(bg='#FF8A65', skin=S[1], style='spiky', hair=H['blonde'], shirt='#1565C0', eyes='dot', mouth='open'),
    dict(bg='#90CAF9', skin=S[2], style='bun', hair=H['black'], shirt='#C2185B', eyes='calm', mouth='lips', glasses='red'),
    dict(bg='#AED581', skin=S[0], style='side', hair=H['auburn'], shirt='#37474F', eyes='dot', mouth='smile', mustache=True, brows='bold'),
    dict(bg='#FFCC80', skin=S[5], style='braids', hair=H['black'], shirt='#7B1FA2', eyes='big', mouth='grin'),
    dict(bg='#80DEEA', skin=S[3], style='short', hair=H['dbrown'], shirt='#2E7D32', eyes='dot', mouth='smile', hat='cap', hatc='#1E56C8'),
    dict(bg='#F8BBD0', skin=S[1], style='long_wavy', hair=H['pink'], shirt='#00838F', eyes='lashes', mouth='open'),
    dict(bg='#B39DDB', skin=S[0], style='short', hair=H['white'], shirt='#8D6E63', eyes='calm', mouth='smile', glasses='round', brows='soft', browc='#BDBDBD'),
    dict(bg='#FFE082', skin=S[4], style='mohawk', hair=H['purple'], shirt='#212121', eyes='dot', mouth='grin'),
    dict(bg='#A5D6A7', skin=S[2], style='long', hair=H['black'], shirt='#E64A19', eyes='dot', mouth='smile', hat='hijab', hatc='#5C6BC0'),
    dict(bg='#81D4FA', skin=S[6], style='buzz', hair=H['black'], shirt='#FDD835', eyes='dot', mouth='grin', beard='goatee', beardc=H['black']),
    dict(bg='#FFAB91', skin=S[1], style='pigtails', hair=H['brown'], shirt='#43A047', eyes='big', mouth='tongue', freckles=True),
    dict(bg='#C5E1A5', skin=S[3], style='short', hair=H['black'], shirt='#D81B60', eyes='dot', mouth='smile', hat='beanie', hatc='#FF7043'),
    dict(bg='#B2EBF2', skin=S[0], style='long_part', hair=H['platinum'], shirt='#1A237E', eyes='lashes', mouth='lips', hat='flower', hatc='#F06292'),
    dict(bg='#FFF59D', skin=S[5], style='short', hair=H['dbrown'], shirt='#0277BD', eyes='happy', mouth='open', glasses='square', beard='stubble'),
    dict(bg='#E1BEE7', skin=S[2], style='side', hair=H['teal'], shirt='#FF8F00', eyes='wink', mouth='grin', hat='headphones', hatc='#37474F'),
    dict(bg='#FFCDD2', skin=S[4], style='bob', hair=H['black'], shirt='#00695C', eyes='dot', mouth='smile', hat='beret', hatc='#C62828'),
    dict(bg='#9FA8DA', skin=S[1], style='short', hair=H['grey'], shirt='#4E342E', eyes='calm', mouth='smile', mustache=True, beardc=H['grey'], glasses='round', brows='bold', browc='#9E9E9E'),
    dict(bg='#A7FFEB', skin=S[6], style='bun', hair=H['dbrown'], shirt='#AD1457', eyes='lashes', mouth='open', earrings='#FFD54F'),
    dict(bg='#FFB74D', skin=S[2], style='spiky', hair=H['blue'], shirt='#2E7D32', eyes='dot', mouth='o', brows='raised'),
    dict(bg='#80CBC4', skin=S[3], style='short', hair=H['black'], shirt='#283593', eyes='dot', mouth='grin', hat='grad', hatc='#263238'),
    dict(bg='#F48FB1', skin=S[0], style='curly', hair=H['ginger'], shirt='#1976D2', eyes='big', mouth='smile', freckles=True),
    dict(bg='#DCEDC8', skin=S[5], style='short', hair=H['black'], shirt='#F4511E', eyes='dot', mouth='smile', glasses='sun'),
    dict(bg='#BBDEFB', skin=S[1], style='long', hair=H['brown'], shirt='#6A1B9A', eyes='happy', mouth='grin', glasses='round'),
    dict(bg='#FFE0B2', skin=S[4], style='side', hair=H['black'], shirt='#00796B', eyes='dot', mouth='smile', beard='full', beardc=H['black']),
]

ANIMALS = [('#FFE082', cat), ('#B3E5FC', fox), ('#C5E1A5', owl), ('#A5D6A7', panda),
           ('#FFAB91', robot), ('#B39DDB', bear), ('#F8BBD0', rabbit), ('#FFF59D', frog)]


def svg(bg, body, n):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Lumivera profile picture %02d (generated by generate_faces.py) -->\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="32" height="32" viewBox="0 0 32 32">\n'
            '%s\n%s\n%s\n</svg>\n' % (
                n,
                circle(16, 16, 15, bg),
                body.replace('/><', '/>\n<'),
                circle(16, 16, 15, 'none', '#FFFFFF', 1.0)))


def main():
    n = 0
    for p in PEOPLE:
        n += 1
        open(os.path.join(OUT, 'face%02d.svg' % n), 'w').write(svg(p['bg'], person(p), n))
    for bg, fn in ANIMALS:
        n += 1
        open(os.path.join(OUT, 'face%02d.svg' % n), 'w').write(svg(bg, fn(), n))
    print('wrote %d faces to %s' % (n, OUT))


if __name__ == '__main__':
    main()
