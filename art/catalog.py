"""Every asset the game names, with the drawing or recipe that makes it.

IMAGES: single image files (path under the asset root -> drawing).
ATLASES: atlas path without extension -> {frame name -> drawing}; each becomes <path>.plist and
<path>.png. A drawing is called as f(ctx) and returns SVG text; ctx carries rendered pictures that
other drawings embed (see screens.py).
"""
import animals
import gamedata
import rooms
import screens as sc
import sounds

R = "Resource/"


def _const(svg_fn, *args):
    return lambda ctx: svg_fn(*args)


IMAGES = {
    # main menu
    R + "main/main_bg.png": sc.main_bg,
    R + "main/main_btn_soundon.png": _const(sc.main_sound, True),
    R + "main/main_btn_soundoff.png": _const(sc.main_sound, False),
    R + "main/main_btn_play_nl.png": _const(sc.main_play, False),
    R + "main/main_btn_play_st.png": _const(sc.main_play, True),
    R + "main/main_btn_information_nl.png": _const(sc.main_info, False),
    R + "main/main_btn_information_st.png": _const(sc.main_info, True),
    # information
    R + "information/info_bg.png": sc.info_bg,
    R + "information/info_btn_close_nl.png": _const(sc.info_close, False),
    # play screen
    R + "play/play_btn_back_nl.png": _const(sc.back_button, False),
    R + "play/play_btn_back_st.png": _const(sc.back_button, True),
    R + "play/play_store_nl.png": _const(sc.store_button, False),
    R + "play/play_store_st.png": _const(sc.store_button, True),
    R + "play/play_wind_arrow.png": sc.wind_arrow,
    R + "play/play_fan00.png": _const(sc.fan, 0),
    R + "play/play_fan01.png": _const(sc.fan, 1),
    R + "play/spend.png": sc.spend_hint,
    R + "play/toss.png": sc.toss_hint,
    # animal list and its alert
    R + "drawable/transparent-background.png": sc.dark_backdrop,
    R + "drawable/Transparentdark_bg.png": sc.dark_backdrop,
    R + "drawable/animal_bg.png": sc.animal_bg,
    R + "drawable/animals_heading.png": sc.animals_heading,
    R + "drawable/x.png": _const(sc.close_x, False),
    R + "drawable/x_p.png": _const(sc.close_x, True),
    R + "drawable/buydialogue.png": _const(sc.dialog, 1),
    R + "drawable/notenoughdialogue.png": _const(sc.dialog, 0),
    R + "drawable/yes1.png": _const(sc.yes_button, False),
    R + "drawable/yes2.png": _const(sc.yes_button, True),
    R + "drawable/no1.png": _const(sc.no_button, False),
    R + "drawable/no2.png": _const(sc.no_button, True),
    # the desktop window's icon, set by the hosts
    "icon/tumblepaw.png": sc.window_icon,
}

for _k in range(6):
    IMAGES[R + f"play/play_badge{_k + 1:02d}.png"] = _const(sc.badge, _k)
for _room in gamedata.ROOMS:
    IMAGES[_room["outside_file"]] = _const(rooms.VIEW_DRAW[_room["level"]])

# animal list rows: the default animal (free) is always owned (no locked look); the others have all four
for _stem, _prefix, _name, _price in sc.ROWS:
    for _owned, _suffix in ((True, "1"), (False, "2")):
        if _price == 0 and not _owned:
            continue
        for _pressed, _a in ((False, ""), (True, "a")):
            IMAGES[R + f"drawable/{_stem}_{_suffix}{_a}.png"] = (
                lambda ctx, s=_stem, o=_owned, p=_pressed: sc.row(s, o, p, ctx))

ATLASES = {
    R + "selectlevel": {
        "select_bg.png": sc.select_bg,
        "select_title.png": sc.select_title,
        "select_btn_back_nl.png": _const(sc.back_button, False),
        "select_btn_back_st.png": _const(sc.back_button, True),
        **{r["card_frame"]: (lambda ctx, lv=r["level"]: sc.select_level(lv, ctx)) for r in gamedata.ROOMS},
        "select_btn_pre_nl.png": _const(sc.arrow_button, -1, False),
        "select_btn_pre_st.png": _const(sc.arrow_button, -1, True),
        "select_btn_next_nl.png": _const(sc.arrow_button, 1, False),
        "select_btn_next_st.png": _const(sc.arrow_button, 1, True),
    },
}
for _room in gamedata.ROOMS:
    ATLASES[gamedata.without_extension(_room["atlas"])] = {
        _room["room_frame"]: _const(rooms.ROOMS[_room["level"]]),
        _room["panel_frame"]: _const(rooms.panel, _room["level"]),
    }
for _prefix in animals.SPECIES:
    ATLASES[R + _prefix] = {n: (lambda ctx, p=_prefix, n=n: animals.frame_svg(p, n))
                            for n in animals.frame_names(_prefix)}

SOUNDS = sounds.SOUNDS
gamedata.check_drawn("cry", SOUNDS, [a["cry"] for a in gamedata.ANIMALS])

# fonts: shipped name -> Debian file, with the licence file that goes with it
FONTS = {
    "fonts/OpenSans-ExtraBold_0.ttf": ("/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf",
                                       "fonts-open-sans"),
    "fonts/BPreplayBold.ttf": ("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", "fonts-quicksand"),
}
