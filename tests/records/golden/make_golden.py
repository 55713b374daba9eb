#!/usr/bin/env python3
"""Writes the expected decoder output for the fixture store of DecoderTest.cpp.

Every line below was written by hand from the record file format tables and
the fixture's values (see README.md); nothing here calls the program.  The
script only turns the hand-written text into bytes the way the files are
stored: GBK, and each LF written in text mode becomes CR LF -- so a line
ending "\r\n" is stored CR CR LF and a line ending "\n" is stored CR LF.

Run it from this folder after changing the fixture; review the diff by hand.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "decode")

R20 = "-" * 20
R18 = "-" * 18


def store(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text.encode("gbk").replace(b"\n", b"\r\n")
    with open(path, "wb") as f:
        f.write(data)


def rec(lines):
    """Record-file lines, each ending "\r\n"."""
    return "".join(l + "\r\n" for l in lines)


def plain(lines):
    """Point, track and GPX lines, each ending "\n"."""
    return "".join(l + "\n" for l in lines)


def area_head(header, time, slope, unit, long_side, short_side, total, count):
    return [header, time, R20,
            "坡度（度）：", slope,
            "单位：", unit,
            "单价（元/单位）：", "5",
            "封闭周长（米）：", "123.4",
            "轨迹长度（米）：", "567.8",
            "直线距离（米）：", "91.0",
            "长边（米）：", long_side,
            "宽边（米）：", short_side,
            "面积（平方米）：", "6670",
            "面积（亩）：", "10.00",
            "面积（大亩）：", "6.67",
            "面积（公顷）：", "0.67",
            "总价（元）：", total,
            R18, "采点个数：", count, R18]


def area_summary(total):
    return ("UNIT PRICE:  5 RMB\r\n"
            "PERIMETER:   123.4 M\r\n"
            "AREA:        6670 SQ.M. (10.00 MU)\r\n"
            "TOTAL PRICE: " + total + " RMB\r\n")


def area(r, name, header, time, slope, unit, ls, ss, total, points, stamps):
    """points: (lon, lat) text pairs incl. the closing start point; stamps: track times."""
    store(f"tmp/A{r}.tmp", rec(area_head(header, time, slope, unit, ls, ss, total, str(len(points)))
                               + [f"{lon},{lat}" for lon, lat in points]))
    store(f"tmp/A{r}.poi", plain(f"{lon},{lat},{k},{k}" for k, (lon, lat) in enumerate(points, 1)))
    date = time.split(",")[0]
    store("nmea/" + name, plain(f"{date},{t},{lat},{lon}" for t, (lon, lat) in zip(stamps, points))
          + area_summary(total))


S = ("116.397128", "39.916527")  # the start point of most records

# A1: mode 2, 2021-03-03 09:05:07, square metres, slope byte 12, n = 0.
area(1, "TRACK-001_AREA_2021-03-03_090507.nmea", "--面记录(自动轨迹模式测量)--",
     "2021-03-03,09:05:07", "12", "平方米", " ", " ", "50",
     [S, S], ["09:05:05", "09:05:07"])
# A2: mode 3, 12:00:00, mu, slope 1205 hundredths, n = 3: (-5,+10), 80 00 80 00, (+20,-30).
area(2, "TRACK-002_AREA_2021-03-04_120000.nmea", "--面记录(机载等宽模式测量)--",
     "2021-03-04,12:00:00", "12.05", "亩", " ", " ", "50",
     [S, ("116.397138", "39.916522"), ("116.397138", "39.916522"), ("116.397108", "39.916542"), S],
     ["11:59:52", "11:59:54", "11:59:56", "11:59:58", "12:00:00"])
# A3: mode 4, 00:00:01, big mu, start latitude 3 millionths, n = 1: (-5,+1) wraps to 2^32 - 2;
# the first two track times fall before midnight and come from the day before.
area(3, "TRACK-003_AREA_2021-03-05_000001.nmea", "--面记录(机载围点模式测量)--",
     "2021-03-05,00:00:01", "0", "大亩", " ", " ", "50",
     [("116.397128", "0.000003"), ("116.397129", "4294.967294"), ("116.397128", "0.000003")],
     ["23:59:57", "23:59:59", "00:00:01"])
# A4: mode 5 (length x width 1234 x 56 tenths), hectare, slope byte 7, n = 1: (+1,+1).
area(4, "TRACK-004_AREA_2021-03-06_080000.nmea", "--面记录(长宽模式测量)--",
     "2021-03-06,08:00:00", "7", "公顷", "123.4", "5.6", "50",
     [S, ("116.397129", "39.916528"), S], ["07:59:56", "07:59:58", "08:00:00"])
# A5: mode 6, unit code 7, n = 1: 00 00 00 00 repeats the start point.
area(5, "TRACK-005_AREA_2021-03-07_101112.nmea", "--面记录(手动定点模式测量)--",
     "2021-03-07,10:11:12", "0", "未知", " ", " ", "50",
     [S, S, S], ["10:11:08", "10:11:10", "10:11:12"])
# A6: unnamed mode 9, unit code 0, total price -20, n = 0.
area(6, "TRACK-006_AREA_2021-03-08_131415.nmea", "-------面记录-------",
     "2021-03-08,13:14:15", "0", "未知", " ", " ", "-20",
     [S, S], ["13:14:13", "13:14:15"])


def line(r, name, header, time, points, stamps, slope):
    head = [header, time, R20, "轨迹长度（米）：", "100.5", "直线距离（米）：", "30.0",
            R18, "采点个数：", str(len(points)), R18]
    store(f"tmp/L{r}.tmp", rec(head + [f"{lon},{lat}" for lon, lat in points]))
    store(f"tmp/L{r}.poi", plain(f"{lon},{lat},{k},{k}" for k, (lon, lat) in enumerate(points, 1)))
    date = time.split(",")[0]
    store("nmea/" + name, plain(f"{date},{t},{lat},{lon}" for t, (lon, lat) in zip(stamps, points))
          + f"SLOPE: {slope} DEG\r\nCURVE: 100.5 M\r\nLINE:  30.0 M\r\n")


# L1: mode 7, n = 0: one point, one track line.
line(1, "TRACK-001_DISTANCE_2021-04-01_070809.nmea", "--线记录(自动轨迹模式测量)--",
     "2021-04-01,07:08:09", [S], ["07:08:07"], "3")
# L2: mode 8, n = 2: (+1,-1), (-2,+2).
line(2, "TRACK-002_DISTANCE_2021-04-02_120000.nmea", "--线记录(手动定点模式测量)--",
     "2021-04-02,12:00:00", [S, ("116.397127", "39.916528"), ("116.397129", "39.916526")],
     ["11:59:54", "11:59:56", "11:59:58"], "3")
# L3: unnamed mode 1, slope byte 200, n = 1: (+10,+10).
line(3, "TRACK-003_DISTANCE_2021-04-03_120000.nmea", "-------线记录-------",
     "2021-04-03,12:00:00", [S, ("116.397138", "39.916537")], ["11:59:56", "11:59:58"], "200")


def point(r, header, time, altitude, body, pair):
    lines = [header, time, R20, "海拔（米）：", altitude] + body + [R18, "采点个数：", "1", R18]
    if pair:
        lines.append(f"{pair[0]},{pair[1]}")
    store(f"tmp/P{r}.tmp", rec(lines))
    store(f"tmp/P{r}.poi", plain([f"{pair[0]},{pair[1]},{r},{r}"]) if pair else "")


def wgs(lon, lat):
    return ["经度：", lon, "纬度：", lat]


# P1: WGS84, altitude magnitude 125 with sign 1.
point(1, "--点记录(WGS84坐标系)--", "2021-05-01,06:07:08", "-12.5", wgs(*S), S)
# P2: Beijing 1954, altitude magnitude 5 with sign 0.
point(2, "--点记录(北京54坐标系)--", "2021-05-02,06:07:08", "0.5", ["Y：", "39500123", "X：", "4412345"], None)
# P3: Xi'an 1980 (two closing parentheses), negative Y.
point(3, "--点记录(西安80坐标系))--", "2021-05-03,06:07:08", "0.0", ["Y：", "-123", "X：", "456"], None)
# P4: CGCS 2000.
point(4, "--点记录(国家2000坐标系)--", "2021-05-04,06:07:08", "0.0", ["Y：", "1", "X：", "2"], None)
# P5: code 0x40, handled as WGS84.
point(5, "--点记录(WGS84坐标系)--", "2021-05-05,06:07:08", "0.0", wgs("114.057865", "22.543210"),
      ("114.057865", "22.543210"))
# P6: unlisted code 3, handled as WGS84; sign byte 7 counts as negative.
point(6, "--点记录(WGS84坐标系)--", "2021-05-06,23:59:59", "-1.0", wgs("0.000002", "0.000001"),
      ("0.000002", "0.000001"))

WPTS = [(1, "39.916527", "116.397128", "2021-05-01,06:07:08"),
        (5, "22.543210", "114.057865", "2021-05-05,06:07:08"),
        (6, "0.000001", "0.000002", "2021-05-06,23:59:59")]
gpx = ['<?xml version="1.0" encoding="GBK" standalone="yes"?>',
       '<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="Kiru">',
       "\t<metadata>", "\t\t<name>GPX</name>", "\t</metadata>"]
for r, lat, lon, t in WPTS:
    gpx += [f'<wpt lat="{lat}" lon="{lon}">', f"\t\t<name>P{r}</name>", f"\t\t<cmt>{r}</cmt>",
            f"\t\t<desc>{t}</desc>", "</wpt>"]
gpx.append("</gpx>")
store("tmp/all_points.gpx", plain(gpx))
store("tmp/all_points.txt", "".join(
    f"{t.split(',')[0]}, {t.split(',')[1]}, {lon}, {lat}\r\n" for r, lat, lon, t in WPTS))
