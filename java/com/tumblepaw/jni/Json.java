package com.tumblepaw.jni;

/** JSON text of a string, escaped exactly as the desktop host's journal escapes it. */
final class Json {
    static String string(String text) {
        StringBuilder out = new StringBuilder("\"");
        String value = text == null ? "" : text;
        for (int k = 0; k < value.length(); ++k) {
            char c = value.charAt(k);
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    out.append(String.format("\\u%04x", (int) c));
                } else {
                    out.append(c);
                }
            }
        }
        return out.append('"').toString();
    }

    private Json() {}
}
